#!/usr/bin/env python3
"""The web intake in a real browser: headless chromium driven by selenium.

    serve_browser_check.py TALLOGA EXAMPLES_DIR [--save DIR]
    serve_browser_check.py --probe

An entrant opens the form, chooses the example log, fills in the call and
submits; the receipt shows the score.  Then the five logs of the worked
example go in through the same form, the committee signs in with the key the
server printed, runs the cross-check from its page and sees the ranking.
The server's own pages, fetched as they are sent, parse as HTML5 as the
run's page does (html_page_check.py). The server listens on a free port of
127.0.0.1 and is killed at the end.
Exits 77 (skipped) when chromium, its driver or selenium is not installed.
With --save the screenshots of the form and the receipt are kept in DIR;
--probe only tells (0 or 77) whether all three are there.
"""
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def start_server(talloga, folder):
    server = subprocess.Popen([talloga, "-SERVE", folder, "-PORT=0", "-EN"], stdout=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, start_new_session=True)
    console, until = b"", time.monotonic() + 30
    while time.monotonic() < until:
        ready, _, _ = select.select([server.stdout], [], [], 0.5)
        if ready:
            chunk = os.read(server.stdout.fileno(), 4096)
            if not chunk:
                break
            console += chunk
            found = re.search(rb"Serving on http://127\.0\.0\.1:(\d+)/\n", console)
            if found:
                key = re.search(rb"Committee key \(shown this once only\): ([0-9a-f]{32})", console)
                return server, int(found.group(1)), key.group(1).decode() if key else ""
    server.kill()
    raise RuntimeError("the server did not start: " + console.decode(errors="replace"))


def browser():
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    for arg in ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-default-apps",
                "--disable-extensions", "--hide-scrollbars", "--window-size=1000,1400", "--lang=en-US"]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium's sandbox refuses to run as root
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    session = webdriver.Chrome(service=Service(driver), options=options)
    session.set_page_load_timeout(60)
    return session


def wait_for(session, css, seconds=60):
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support import expected_conditions
    from selenium.webdriver.support.ui import WebDriverWait
    return WebDriverWait(session, seconds).until(expected_conditions.presence_of_element_located((By.CSS_SELECTOR, css)))


def submit(session, port, log_path, call):
    from selenium.webdriver.common.by import By
    session.get(f"http://127.0.0.1:{port}/?lang=en")
    session.find_element(By.ID, "log").send_keys(log_path)
    session.find_element(By.ID, "call").send_keys(call)
    session.find_element(By.ID, "submit").click()
    return wait_for(session, "#score").text


def server_pages_parse(port, receipt):
    """The server's own pages, in both languages, an error page among them,
    parse as HTML5 as the run's page does."""
    import urllib.error
    import urllib.request
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from html_page_check import check_structure
    base = f"http://127.0.0.1:{port}"
    failures = []
    for lang in ["en", "ja"]:
        sep = "&" if "?" in receipt else "?"
        for address in [f"{base}/?lang={lang}", f"{base}/list?lang={lang}", f"{receipt}{sep}lang={lang}",
                        f"{base}/committee?lang={lang}", f"{base}/no-such-page?lang={lang}"]:
            try:
                with urllib.request.urlopen(address, timeout=60) as answer:
                    body = answer.read()
            except urllib.error.HTTPError as error:  # the error page is a page too
                body = error.read()
            if not check_structure(body, address)[1]:
                failures.append(f"{address} does not parse as HTML5")
    return failures


def main():
    probe = sys.argv[1:] == ["--probe"]
    if not probe:
        talloga, examples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
        save = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--save" else None
    try:
        import selenium  # noqa: F401
    except ImportError:
        # Debian's python3-selenium is the system Python's, which another
        # python3 first on the path does not see.
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK):
            os.execv(system, [system] + sys.argv)
        print("python3-selenium is not installed (skipped)")
        return 77
    if not (shutil.which("chromium") or shutil.which("chromium-browser")) or \
            not (shutil.which("chromedriver") or os.path.exists("/usr/bin/chromedriver")):
        print("chromium or chromium-driver is not installed (skipped)")
        return 77
    if probe:
        return 0
    from selenium.webdriver.common.by import By
    failures = []
    with tempfile.TemporaryDirectory() as work:
        # The contest's folder is made by the server.
        server, port, key = start_server(talloga, os.path.join(work, "contest"))
        session = None
        try:
            session = browser()
            session.get(f"http://127.0.0.1:{port}/?lang=en")
            if save:
                session.save_screenshot(os.path.join(save, "serve-form.png"))
            # The example log: 31 points times 19 multipliers.
            score = submit(session, port, os.path.join(examples, "KCJ2026.txt"), "JA1ZZZ")
            if score != "589":
                failures.append(f"the receipt's score is {score!r}, not 589")
            receipt = session.current_url
            if save:
                session.save_screenshot(os.path.join(save, "serve-receipt.png"))
            # The single run's page inside the receipt.
            session.switch_to.frame(session.find_element(By.ID, "check"))
            if "589" not in session.find_element(By.TAG_NAME, "body").text:
                failures.append("the receipt's page of the check does not show 589")
            session.switch_to.default_content()

            # The worked example, then the committee's cross-check.
            for name in ["JA1ABC.txt", "JE4DFG.all", "JH2KLM.log", "JR3PQS.cbr", "7K1TUV.txt"]:
                submit(session, port, os.path.join(examples, "contest", name), name.split(".")[0])
            session.get(f"http://127.0.0.1:{port}/committee?lang=en")
            session.find_element(By.ID, "key").send_keys(key)
            session.find_element(By.ID, "sign-in").click()
            wait_for(session, "#run-cross").click()
            wait_for(session, "table", 120)
            text = session.find_element(By.TAG_NAME, "body").text
            # JA1ABC 16, JE4DFG 9, 7K1TUV 9 in the category without a
            # name; JH2KLM 16 in CS; JR3PQS 25.
            order = [text.find(call) for call in ["JA1ABC", "JE4DFG", "7K1TUV"]]
            if -1 in order or order != sorted(order):
                failures.append("the ranking is not JA1ABC, JE4DFG, 7K1TUV:\n" + text)
            for call in ["JH2KLM", "JR3PQS"]:
                if call not in text:
                    failures.append(f"{call} is missing from the results")
            failures += server_pages_parse(port, receipt)
            logs = session.get_log("browser") if "browser" in session.log_types else []
            for entry in logs:
                failures.append(f"console message: {entry.get('message')}")
        finally:
            if session:
                session.quit()
            os.killpg(server.pid, signal.SIGKILL)
            server.wait()
    for failure in failures:
        print(failure)
    if not failures:
        print("form, receipt and the committee's cross-check work in chromium")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
