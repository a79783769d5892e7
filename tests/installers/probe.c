/* The program and the COM server the test installers install: an
   executable that ends at once (Wine's start-up runs the Run entry), and
   the same built as a DLL. */
#ifdef PROBE_DLL
int ProbeDllLoaded(void) { return 1; }
#else
int main(void) { return 0; }
#endif
