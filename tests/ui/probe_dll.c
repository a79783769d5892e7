/* A DLL that does nothing: a test loads it by its bare name. */
__declspec(dllexport) int OrvaneProbe(void) { return 1; }
