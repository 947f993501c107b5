"""The show's page in headless Chromium (WebGL on SwiftShader), served locally:
the settings form and its two buttons, the show's frames against the Linux
program's --frame snapshots, and the sound the page plays against
`xmtool render`.

    python3 tests/web/page_test.py DIST_DIR HOST_BIN_DIR [WITHOUT_COMPANION_FILES_DIR]

DIST_DIR is build-web/dist; HOST_BIN_DIR holds the Linux morrowfade and xmtool
of the same sources (build/bin); WITHOUT_COMPANION_FILES_DIR the page built
without its font and marker (build-web/without-companion-files). Prints the figures it measures: the page's
time to the form and from "Action" to the first frame, and the screenshots'
differences."""

import base64
import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer  # noqa: E402

DIST_DIR = HOST_BIN_DIR = None
SERVER = None
# The page built without its companion font and marker.
WITHOUT_COMPANION_FILES_DIR = None

# The browser's rasteriser is not Mesa's: lines and glyph edges land a little
# differently. These bounds hold a few hundredths of a percent of the pixels;
# a slide drawn one pixel out of place breaks them a hundredfold.
MOST_PIXELS_OFF_BY_MORE_THAN_8 = 0.005
MOST_PIXELS_OFF_BY_MORE_THAN_32 = 0.001

MODE_800X600 = 1
SAMPLE_RATE = 44100


def run_rgb(png_path):
    """The picture's pixels as RGB bytes, rows top to bottom."""
    return subprocess.run(["convert", png_path, "-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout


def crop_rgb(rgb, width, left, crop_width):
    rows = len(rgb) // (3 * width)
    return b"".join(rgb[(y * width + left) * 3:(y * width + left + crop_width) * 3] for y in range(rows))


def pixel_differences(expected, actual):
    """The largest channel difference of each pixel."""
    return [max(abs(expected[i] - actual[i]), abs(expected[i + 1] - actual[i + 1]),
                abs(expected[i + 2] - actual[i + 2])) for i in range(0, len(expected), 3)]


def linux_frame(seconds, directory):
    path = os.path.join(directory, f"linux-{seconds}s.png")
    subprocess.run([os.path.join(HOST_BIN_DIR, "morrowfade"), "--frame", str(seconds), "--mode",
                    str(MODE_800X600), "-o", path], cwd=HOST_BIN_DIR, check=True)
    return path


def wav_samples(path):
    """The data chunk of a 16-bit WAV file."""
    with open(path, "rb") as f:
        data = f.read()
    at = 12
    while at < len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    raise ValueError(f"{path} has no data chunk")


class PageTest(unittest.TestCase):
    width, height = 800, 600

    def setUp(self):
        self.browser = Browser(self.width, self.height)
        self.addCleanup(self.browser.close)

    def open_form(self, server=None):
        started = time.monotonic()
        self.browser.navigate((server or SERVER).url)
        shown = self.browser.wait_for("typeof Module !== 'undefined' && Module.formShownMs")
        self.assertTrue(shown, "the settings form never appeared")
        return shown, time.monotonic() - started

    def element(self, expression):
        return self.browser.evaluate(f"(() => {{ const e = document.querySelector({expression!r}); "
                                     "return e && {hidden: e.hidden, text: e.textContent, "
                                     "checked: e.checked, tabIndex: e.tabIndex}; })()")


class SettingsForm(PageTest):
    def test_the_form_has_the_dialogs_choices_order_and_defaults(self):
        shown_ms, _ = self.open_form()
        print(f"\n  page load to the form: {shown_ms:.0f} ms (navigation start to the form shown)")
        b = self.browser
        self.assertEqual(b.evaluate("[...document.querySelectorAll('#mode option')].map(o => o.text)"),
                         ["640x480", "800x600", "1024x768", "1152x864", "1280x1024"])
        self.assertEqual(b.evaluate("document.getElementById('mode').selectedIndex"), 1)
        self.assertTrue(self.element("#fullscreen")["checked"])
        self.assertTrue(self.element("#sound")["checked"])
        self.assertEqual(b.evaluate("[...document.querySelectorAll('#form button')].map(e => e.textContent)"),
                         ["Action", "Boring"])
        self.assertEqual(self.element("#title")["text"], "-- 0x14 Morrowfade --")
        self.assertEqual(b.evaluate("document.getElementById('fullscreen-line').textContent"), "Fullscreen")
        self.assertEqual(b.evaluate("document.getElementById('sound-line').textContent"), "Sound")
        # The mode list is chosen with the mouse only, as in the dialog.
        self.assertEqual(self.element("#mode")["tabIndex"], -1)

    def test_boring_leaves_the_form_and_starts_nothing(self):
        self.open_form()
        self.browser.click("#boring")
        time.sleep(1.5)
        self.assertFalse(self.element("#form")["hidden"])
        self.assertTrue(self.element("#show")["hidden"])
        self.assertIsNone(self.browser.evaluate("Module.firstFrameMs ?? null"), "a frame was drawn")
        self.assertIsNone(self.browser.evaluate("Module.morrowfadeAudio ?? null"), "sound was started")


    def test_enter_presses_action_unless_boring_has_the_focus(self):
        self.open_form()
        b = self.browser
        b.press_escape()
        b.evaluate("document.getElementById('boring').focus()")
        b.press_enter()
        time.sleep(1)
        self.assertFalse(self.element("#form")["hidden"], "Escape or Enter on Boring started the show")
        self.assertIsNone(b.evaluate("Module.firstFrameMs ?? null"))
        b.evaluate("document.activeElement.blur()")
        b.press_enter()
        self.assertTrue(b.wait_for("Module.firstFrameMs", 30), "Enter did not press Action")


class Show(PageTest):
    def test_action_starts_the_show_and_its_sound_equals_the_offline_render(self):
        self.open_form()
        b = self.browser
        b.evaluate("Module.soundRecording = []")
        b.click("#action")
        first_frame_ms = b.wait_for("Module.firstFrameMs && Module.firstFrameMs - Module.actionMs", 30)
        self.assertTrue(first_frame_ms, "no frame after Action")
        print(f"\n  Action to the first frame: {first_frame_ms:.0f} ms")
        self.assertTrue(self.element("#form")["hidden"])
        self.assertFalse(self.element("#show")["hidden"])

        seconds = 10
        frames = seconds * SAMPLE_RATE
        recorded = b.wait_for(f"Module.soundRecording.reduce((n, c) => n + c.length, 0) >= {2 * frames}",
                              seconds * 4)
        self.assertTrue(recorded, "the page played less than 10 s of sound")
        played = base64.b64decode(b.evaluate(f"""(() => {{
            const all = new Int16Array({2 * frames});
            let at = 0;
            for (const chunk of Module.soundRecording) {{
                const take = Math.min(chunk.length, all.length - at);
                all.set(chunk.subarray(0, take), at);
                at += take;
                if (at === all.length) break;
            }}
            const bytes = new Uint8Array(all.buffer);
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000)
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            return btoa(text);
        }})()"""))
        with tempfile.TemporaryDirectory() as directory:
            wav = os.path.join(directory, "render.wav")
            subprocess.run([os.path.join(HOST_BIN_DIR, "xmtool"), "render", "--seconds", str(seconds),
                            "--profile", "show", "-o", wav], check=True)
            rendered = wav_samples(wav)
        self.assertEqual(len(played), len(rendered))
        if played != rendered:
            first = next(i for i in range(0, len(played), 4) if played[i:i + 4] != rendered[i:i + 4])
            self.fail(f"the page's sound differs from xmtool render from frame {first // 4} on")
        self.assertNotEqual(played.count(0), len(played), "the sound is silence")

        # A page made wider while the show plays: the canvas follows it, and
        # the show keeps its shape between black bars.
        b.call("Emulation.setDeviceMetricsOverride", width=1000, height=600, deviceScaleFactor=1, mobile=False)
        self.assertTrue(b.wait_for("document.getElementById('canvas').width === 1000", 10))
        time.sleep(0.5)
        with tempfile.NamedTemporaryFile(suffix=".png") as f:
            f.write(b.screenshot_png())
            f.flush()
            page = run_rgb(f.name)
        for left in (0, 900):
            self.assertEqual(set(crop_rgb(page, 1000, left, 100)), {0}, f"the bar at x = {left} is not black")
        self.assertNotEqual(set(crop_rgb(page, 1000, 100, 800)), {0}, "the show is not drawn")

        # Escape ends the show: the form is back and the sound stops; a second
        # Action plays the show again from its start.
        b.press_escape()
        self.assertEqual(b.wait_for("Module.showsEnded", 10), 1)
        self.assertFalse(self.element("#form")["hidden"])
        self.assertIsNone(b.evaluate("Module.morrowfadeAudio"))
        b.evaluate("Module.firstFrameMs = 0")
        b.click("#action")
        self.assertTrue(b.wait_for("Module.firstFrameMs", 30), "no frame after the second Action")
        b.press_escape()
        self.assertEqual(b.wait_for("Module.showsEnded === 2 && 2", 10), 2)


class MissingCompanionFiles(PageTest):
    def test_the_viewer_is_told_and_the_form_comes_back(self):
        if not WITHOUT_COMPANION_FILES_DIR:
            self.skipTest("no page without companion files was named")
        server = PageServer(WITHOUT_COMPANION_FILES_DIR)
        self.addCleanup(server.close)
        self.open_form(server)
        self.browser.click("#action")
        self.assertEqual(self.browser.wait_for("Module.showsEnded", 30), 1)
        self.assertEqual(self.browser.dialogs, ["Zarvo system message\n\nfont error",
                                                "Zarvo system message\n\nGive me some file for food =)"])
        self.assertFalse(self.element("#form")["hidden"])
        self.assertIsNone(self.browser.evaluate("Module.morrowfadeAudio"), "the sound was not stopped")


class StillFrameTest(PageTest):
    """A moment of the show drawn by the page as `morrowfade --frame` draws it,
    screenshot and compared with the Linux program's PNG of the same mode."""

    def still_frame(self, seconds):
        self.browser.navigate(f"{SERVER.url}?frame={seconds}&mode={MODE_800X600}")
        self.assertTrue(self.browser.wait_for("typeof Module !== 'undefined' && Module.stillFrameDrawn"))
        with tempfile.NamedTemporaryFile(suffix=".png", delete=False) as f:
            f.write(self.browser.screenshot_png())
        self.addCleanup(os.unlink, f.name)
        return run_rgb(f.name)

    def assert_like_linux(self, seconds, expected, actual):
        differences = pixel_differences(expected, actual)
        over8 = sum(d > 8 for d in differences) / len(differences)
        over32 = sum(d > 32 for d in differences) / len(differences)
        print(f"\n  {seconds:2d} s: largest channel difference {max(differences)}, pixels off by more "
              f"than 2: {sum(d > 2 for d in differences) / len(differences):.3%}, than 8: {over8:.3%}, "
              f"than 32: {over32:.3%}")
        self.assertLessEqual(over8, MOST_PIXELS_OFF_BY_MORE_THAN_8)
        self.assertLessEqual(over32, MOST_PIXELS_OFF_BY_MORE_THAN_32)


class StillFrames(StillFrameTest):
    def test_credits_poem_and_closing_slide_as_the_linux_snapshots(self):
        with tempfile.TemporaryDirectory() as directory:
            for seconds in (5, 30, 88):
                with self.subTest(seconds=seconds):
                    expected = run_rgb(linux_frame(seconds, directory))
                    self.assert_like_linux(seconds, expected, self.still_frame(seconds))


class LetterboxedStillFrame(StillFrameTest):
    # Wider than the mode's 4:3: the show keeps its shape between black bars.
    width, height = 1000, 600

    def test_the_poem_between_black_bars_on_a_wider_page(self):
        bar = (self.width - 800) // 2
        with tempfile.TemporaryDirectory() as directory:
            expected = run_rgb(linux_frame(30, directory))
        page = self.still_frame(30)
        self.assertEqual(set(crop_rgb(page, self.width, 0, bar)), {0}, "the left bar is not black")
        self.assertEqual(set(crop_rgb(page, self.width, self.width - bar, bar)), {0},
                         "the right bar is not black")
        self.assert_like_linux(30, expected, crop_rgb(page, self.width, bar, 800))


if __name__ == "__main__":
    directories = [os.path.abspath(p) for p in sys.argv[1:4]]
    DIST_DIR, HOST_BIN_DIR = directories[:2]
    WITHOUT_COMPANION_FILES_DIR = directories[2] if len(directories) > 2 else None
    del sys.argv[1:4]
    SERVER = PageServer(DIST_DIR)
    try:
        unittest.main(verbosity=2)
    finally:
        SERVER.close()
