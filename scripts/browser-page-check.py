#!/usr/bin/env python3
"""Loads the browser view of a virtual display (noVNC's vnc.html) in headless
Chromium and waits, in real time, until the page has connected and shows a
window: noVNC reports the connection, its canvas has the display's size and a
good part of its pixels are light, as a window's face is (the bare display is
black, and before the connection there is no picture at all). Then it saves a
screenshot of the page. Chromium is driven through its DevTools protocol over
a pipe (--remote-debugging-pipe), so nothing else listens on the machine.

    browser-page-check.py URL SCREENSHOT.png [SECONDS]

Exit status 0 when the window showed within SECONDS (60 unless given), 1 when
it did not (a message says what the page showed; the screenshot is still
saved when the page loaded at all), 2 when Chromium could not be started.
"""

import base64
import fcntl
import json
import os
import subprocess
import sys
import tempfile
import time

# Evaluated in the page: what it shows now.
PAGE_STATE = r"""
(() => {
  const state = {
    connected: document.documentElement.classList.contains('noVNC_connected'),
    status: ((document.getElementById('noVNC_status') || {}).textContent || '').trim(),
    canvas: 'none', light: 0,
  };
  const canvas = document.querySelector('#noVNC_container canvas');
  if (!canvas || !canvas.width || !canvas.height) return state;
  state.canvas = canvas.width + 'x' + canvas.height;
  const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let light = 0;
  for (let i = 0; i < pixels.length; i += 4)
    if (pixels[i] > 160 && pixels[i + 1] > 160 && pixels[i + 2] > 160) light++;
  state.light = light / (pixels.length / 4);
  return state;
})()
"""
# The share of light pixels from which the canvas shows a window.
MIN_LIGHT = 0.05


def high(fd):
    """fd moved to a descriptor of 10 or more."""
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return moved


class TBrowser:
    """Chromium with the DevTools protocol on file descriptors 3 (to it) and
    4 (from it), messages ending in a NUL byte."""

    def __init__(self, profile):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        # The child's descriptors 3 and 4 are the browser's ends, moved above
        # 10 first so that neither is written over by the other's move.
        to_browser_read = high(to_browser_read)
        from_browser_write = high(from_browser_write)

        def child_fds():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--disable-quic", "--remote-debugging-pipe", "--user-data-dir=" + profile,
             "--window-size=1100,850", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(profile, "chromium.log"), "wb"),
            preexec_fn=child_fds, pass_fds=(3, 4))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.next_id = 0
        self.pending = b""

    def call(self, method, params=None, session=None, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        end = time.monotonic() + timeout
        while True:
            while b"\0" in self.pending:
                raw, self.pending = self.pending.split(b"\0", 1)
                answer = json.loads(raw)
                if answer.get("id") == self.next_id:
                    if "error" in answer:
                        raise RuntimeError(f"{method}: {answer['error'].get('message')}")
                    return answer.get("result", {})
            if time.monotonic() > end:
                raise RuntimeError(f"{method}: no answer from Chromium within {timeout} s")
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError(f"{method}: Chromium ended")
            self.pending += chunk

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    url, screenshot = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) == 4 else 60.0
    with tempfile.TemporaryDirectory() as profile:
        try:
            browser = TBrowser(profile)
        except OSError as error:
            print(f"Browser check FAILED: chromium could not start: {error}", file=sys.stderr)
            return 2
        try:
            target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
            session = browser.call("Target.attachToTarget",
                                   {"targetId": target, "flatten": True})["sessionId"]
            browser.call("Page.enable", session=session)
            navigated = browser.call("Page.navigate", {"url": url}, session=session)
            if navigated.get("errorText"):
                print(f"Browser check FAILED: {url} did not load ({navigated['errorText']}): "
                      "nothing serves the window there.", file=sys.stderr)
                return 1
            end = time.monotonic() + seconds
            state = {}
            while True:
                result = browser.call("Runtime.evaluate",
                                      {"expression": PAGE_STATE, "returnByValue": True},
                                      session=session)
                state = result.get("result", {}).get("value") or {}
                shown = state.get("connected") and state.get("light", 0) >= MIN_LIGHT
                if shown or time.monotonic() > end:
                    break
                time.sleep(0.5)
            picture = browser.call("Page.captureScreenshot", {"format": "png"}, session=session)
            with open(screenshot, "wb") as out:
                out.write(base64.b64decode(picture["data"]))
            if not shown:
                print(f"Browser check FAILED: the page at {url} showed no window within "
                      f"{seconds:g} s (connected: {'yes' if state.get('connected') else 'no'}, "
                      f"noVNC says: \"{state.get('status', '')}\", display picture: "
                      f"{state.get('canvas', 'none')}, light pixels: "
                      f"{state.get('light', 0):.1%}); screenshot: {screenshot}", file=sys.stderr)
                return 1
            print(f"the page shows the window after "
                  f"{seconds - (end - time.monotonic()):.1f} s "
                  f"(display picture {state['canvas']}, light pixels {state['light']:.1%})")
            return 0
        except RuntimeError as error:
            print(f"Browser check FAILED: {error}", file=sys.stderr)
            return 1
        finally:
            browser.close()


if __name__ == "__main__":
    sys.exit(main())
