#!/usr/bin/env python3
"""Program-level stress runs of alertwell on the offscreen platform.

  two-copies PROGRAM           two copies started at once, many rounds
  kill-save PROGRAM WHAT       SIGKILL at random moments while WHAT saves:
                               shutdown (Alertwell.ini on SIGTERM),
                               config (Alertwell.ini on configuration OK),
                               header (header.txt on header editor OK)
  x-dies PROGRAM               the program under an X server of its own saves
                               a template, then the X server is killed: the
                               template is on disk, the next start runs
  file-size-limit PROGRAM      a file-size limit (ulimit -f) below the settings
                               file's size: the backup and the save fail with a
                               message, the program ends normally

Every box the program would show is logged (ALERTWELL_TEST_MESSAGE_LOG) and
answered with its default button. Exits non-zero on the first failure and
leaves no process behind.
"""
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TEMPLATES = 1000
ALREADY_RUNNING = "box\tAlertwell\tI'm already running..."
running = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def write_settings(folder, count=TEMPLATES):
    # CR LF and the template entry layout the program itself writes.
    lines = ["[Settings 32]", "AlwaysOnTop=0", "[Templates]", f"TemplateCount={count}"]
    for i in range(count):
        lines.append(f"Template{i:03d}=Template {i}|Caption {i}|Message {i}%NL%line two"
                     f"|{i % 6}|{i % 5}|{i % 3}|{i % 2}")
    data = ("\r\n".join(lines) + "\r\n").encode()
    with open(os.path.join(folder, "Alertwell.ini"), "wb") as f:
        f.write(data)
    return data


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def environment(work, **extra):
    env = dict(os.environ)
    env.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=work,
               ALERTWELL_TEST_MESSAGE_LOG=os.path.join(work, "messages.log"))
    env.pop("ALERTWELL_EXIT_WHEN_SHOWN", None)
    # With an X display the program would run on it, whatever the platform says.
    env.pop("DISPLAY", None)
    env.update(extra)
    return env


def start(program, folder, env):
    p = subprocess.Popen([program, "--dir", folder], env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    running.append(p)
    return p


def finish(p, timeout, what):
    try:
        rc = p.wait(timeout)
    except subprocess.TimeoutExpired:
        fail(f"{what} did not end within {timeout} s")
    running.remove(p)
    return rc


def wait_for(condition, timeout, what):
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            fail(f"timed out waiting for {what}")
        time.sleep(0.005)


def log_lines(work):
    data = read(os.path.join(work, "messages.log"))
    return data.decode(errors="replace").splitlines() if data else []


def check_loads(program, folder, env, expected_count=TEMPLATES):
    """The file loads as a whole: the generator finds the last template, and
    the entry count is the one written."""
    r = subprocess.run([program, "--generate", f"Template {expected_count - 1}", "--dir", folder],
                       env=env, capture_output=True, text=True, timeout=30)
    if r.returncode != 0 or f"Caption {expected_count - 1}" not in r.stdout:
        fail(f"settings do not load (exit {r.returncode}): {r.stderr.strip()}")
    text = read(os.path.join(folder, "Alertwell.ini")).decode()
    entries = sum(1 for line in text.splitlines() if line.startswith("Template")
                  and not line.startswith("TemplateCount"))
    if f"TemplateCount={expected_count}" not in text or entries != expected_count:
        fail(f"expected {expected_count} templates, found {entries}")


def two_copies(program, rounds):
    work = tempfile.mkdtemp(prefix="alertwell-stress-")
    try:
        folder = os.path.join(work, "settings")
        os.mkdir(folder)
        write_settings(folder)
        env = environment(work)
        ini = os.path.join(folder, "Alertwell.ini")
        for n in range(rounds):
            before = os.stat(ini)
            before_bytes = read(ini)
            logged = len(log_lines(work))
            pair = [start(program, folder, env), start(program, folder, env)]
            wait_for(lambda: any(p.poll() is not None for p in pair), 20, "one copy to end")
            time.sleep(0.2)
            ended = [p for p in pair if p.poll() is not None]
            if len(ended) != 1:
                fail(f"round {n}: {len(ended)} copies ended, expected exactly one")
            loser, winner = ended[0], next(p for p in pair if p is not ended[0])
            if finish(loser, 5, "second copy") != 0:
                fail(f"round {n}: second copy exit {loser.returncode}")
            new = log_lines(work)[logged:]
            if new != ["beep", ALREADY_RUNNING]:
                fail(f"round {n}: second copy logged {new}")
            after = os.stat(ini)
            if (after.st_ino, after.st_mtime_ns) != (before.st_ino, before.st_mtime_ns) or \
                    read(ini) != before_bytes:
                fail(f"round {n}: settings written while the first copy still runs")
            # Each of the signals a session or a terminal sends closes it.
            sent = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)[n % 3]
            winner.send_signal(sent)
            if finish(winner, 20, f"first copy after {sent.name}") != 0:
                fail(f"round {n}: first copy exit {winner.returncode} after {sent.name}")
            if os.stat(ini).st_ino == before.st_ino:
                fail(f"round {n}: the running copy did not save on {sent.name}")
            if len(log_lines(work)) != logged + 2:
                fail(f"round {n}: unexpected boxes: {log_lines(work)[logged + 2:]}")
            check_loads(program, folder, env)
        print(f"two copies: {rounds} rounds, one copy ran each time")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def kill_save(program, what, rounds, slow_ms):
    work = tempfile.mkdtemp(prefix="alertwell-stress-")
    try:
        folder = os.path.join(work, "settings")
        os.mkdir(folder)
        old_ini = write_settings(folder)
        header = os.path.join(folder, "header.txt")
        old_header = b"' Module: %n\n' Written: %d\n" + b"' padding line\n" * 2000
        target = header if what == "header" else os.path.join(folder, "Alertwell.ini")
        lock = os.path.join(folder, "Alertwell.lock")
        extra = {} if what == "shutdown" else {"ALERTWELL_TEST_ACCEPT_DIALOG": what}

        def reset():
            for name in os.listdir(folder):
                os.unlink(os.path.join(folder, name))
            with open(os.path.join(folder, "Alertwell.ini"), "wb") as f:
                f.write(old_ini)
            with open(header, "wb") as f:
                f.write(old_header)

        def temporary_copies():
            prefix = "." + os.path.basename(target) + "."
            return [name for name in os.listdir(folder) if name.startswith(prefix)]

        def replaced(inode):
            try:
                return os.stat(target).st_ino != inode
            except FileNotFoundError:
                return False

        def run(env, aim=None, delay=0.0):
            """Starts the program; once it is up, starts the save and kills
            it `delay` seconds after the aim: "start" the window's start,
            "write" the temporary copy's appearance, "renamed" the copy taking
            the file's place. Without an aim the save finishes, and the time
            it took from the window's start is returned."""
            inode = os.stat(target).st_ino
            p = start(program, folder, env)
            wait_for(lambda: os.path.exists(lock) or p.poll() is not None, 20, "the window")
            up = time.monotonic()
            if p.poll() is not None:
                fail(f"program ended at start-up (exit {p.returncode})")
            if what == "shutdown":
                p.send_signal(signal.SIGTERM)
            if aim is None:
                if what == "shutdown":
                    if finish(p, 20, "program after SIGTERM") != 0:
                        fail(f"the save without a kill failed (exit {p.returncode})")
                    return time.monotonic() - up
                line = p.stdout.readline()
                if line.strip() != "dialog-accepted":
                    fail(f"dialog not accepted: {line!r}")
                took = time.monotonic() - up
            else:
                # A copy seen late, or missed in the poll, still ends the
                # wait once it has replaced the file.
                if aim == "write":
                    wait_for(lambda: temporary_copies() or replaced(inode) or
                             p.poll() is not None, 20, "the save to begin")
                elif aim == "renamed":
                    wait_for(lambda: replaced(inode) or p.poll() is not None, 20,
                             "the save to replace the file")
                time.sleep(delay)
                took = 0.0
            p.kill()
            finish(p, 10, "killed program")
            return took

        # The file a save that is left alone writes from the old one, and how
        # long it takes from the window's start: the kills spread over that.
        env = environment(work, ALERTWELL_TEST_SLOW_SAVE_MS=str(slow_ms), **extra)
        reset()
        window = run(env)
        new = read(target)
        if new is None or new == (old_header if what == "header" else old_ini):
            fail("the save did not change the file; nothing to tell old from new")
        if log_lines(work):
            fail(f"unexpected boxes: {log_lines(work)}")

        rng = random.Random(int(os.environ.get("ALERTWELL_STRESS_SEED", "0")) or None)
        outcomes = {"old": 0, "new": 0, "mid-write": 0}
        for n in range(rounds):
            reset()
            # Kills at any moment from the start on, and aimed at the write
            # and the rename as the save itself signals them: the save is a
            # small part of the whole run, the more so on a loaded machine.
            aim = ("start", "write", "renamed")[n % 3]
            if aim == "start":
                run(env, aim, rng.uniform(0, window * 1.5))
            else:
                # The copy stays at least twice the slow-save pause.
                run(env, aim, rng.uniform(0, slow_ms / 1000))
            got = read(target)
            if got == new:
                outcomes["new"] += 1
            elif got == (old_header if what == "header" else old_ini):
                outcomes["old"] += 1
            else:
                size = "missing" if got is None else f"{len(got)} bytes"
                fail(f"round {n}: {os.path.basename(target)} is neither old nor new ({size})")
            # A copy being written when the kill came stays behind, unused.
            if any(name.startswith(".") for name in os.listdir(folder)):
                outcomes["mid-write"] += 1
            backup = read(os.path.join(folder, "Alertwell.bak"))
            if backup is not None and backup != old_ini:
                fail(f"round {n}: Alertwell.bak is not a whole copy of the old file")
            check_loads(program, folder, env)
            if log_lines(work):
                fail(f"round {n}: unexpected boxes: {log_lines(work)}")
        if 0 in outcomes.values():
            fail(f"the kills missed the save window: {outcomes}")
        print(f"kill during {what} save: {rounds} rounds, {outcomes['old']} old, "
              f"{outcomes['new']} new ({outcomes['mid-write']} killed while writing), never damaged")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def file_size_limit(program):
    work = tempfile.mkdtemp(prefix="alertwell-stress-")
    try:
        folder = os.path.join(work, "settings")
        os.mkdir(folder)
        old_ini = write_settings(folder)
        limit = len(old_ini) // 4

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        p = subprocess.Popen([program, "--dir", folder], env=environment(work),
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, preexec_fn=limited)
        running.append(p)
        lock = os.path.join(folder, "Alertwell.lock")
        wait_for(lambda: os.path.exists(lock) or p.poll() is not None, 20, "the window")
        p.send_signal(signal.SIGTERM)
        rc = finish(p, 20, "program after SIGTERM")
        if rc != 0:
            fail(f"program exit {rc} under a file-size limit of {limit} bytes")
        boxes = "\n".join(log_lines(work))
        if "Cannot write to file" not in boxes or "File too large" not in boxes:
            fail(f"no message about the failed save: {boxes}")
        if read(os.path.join(folder, "Alertwell.ini")) != old_ini:
            fail("Alertwell.ini changed")
        left = sorted(name for name in os.listdir(folder) if name != "Alertwell.ini"
                      and not (name == "Alertwell.bak" and
                               read(os.path.join(folder, name)) == old_ini))
        if left:
            fail(f"left behind: {left}")
        print(f"file-size limit of {limit} bytes: the save failed with a message, nothing left")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def x_server_dies(program, rounds):
    """The desktop goes away under the running program (as at a logout or
    when XWayland dies): what was saved is on disk, the lock does not keep
    the next copy out."""
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            fail(f"{tool} is not installed")
    work = tempfile.mkdtemp(prefix="alertwell-stress-")
    try:
        folder = os.path.join(work, "settings")
        os.mkdir(folder)
        ini = os.path.join(folder, "Alertwell.ini")
        with open(ini, "wb") as f:
            f.write(b"[Settings 32]\r\nAlwaysOnTop=0\r\nBigLayout=1\r\n")
        lock = os.path.join(folder, "Alertwell.lock")
        base = dict(os.environ, HOME=work, WINEPREFIX=os.path.join(work, "wine"),
                    XDG_RUNTIME_DIR=work, GSETTINGS_BACKEND="memory")
        for key in ("ALERTWELL_TEST_MESSAGE_LOG", "ALERTWELL_EXIT_WHEN_SHOWN",
                    "WAYLAND_DISPLAY", "SESSION_MANAGER"):
            base.pop(key, None)
        for n in range(rounds):
            read_fd, write_fd = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp"],
                                    pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
            running.append(xvfb)
            os.close(write_fd)
            with os.fdopen(read_fd) as r:
                display = ":" + r.readline().strip()
            env = dict(base, DISPLAY=display, QT_QPA_PLATFORM="xcb")
            p = start(program, folder, env)
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                    "^Alertwell$"], env=env, capture_output=True, text=True,
                                   timeout=20)
            if found.returncode != 0:
                fail(f"round {n}: the main window did not appear")
            window = found.stdout.split()[0]
            name = f"Kept {n}"
            # The template list has the focus: its name, Tab twice to the
            # message, then Alt+S saves.
            for step in (["windowfocus", "--sync", window], ["key", "ctrl+a"],
                         ["type", name], ["key", "Tab", "Tab"], ["type", f"Message {n}"],
                         ["key", "alt+s"]):
                subprocess.run(["xdotool"] + step, env=env, check=True, timeout=10)
            wait_for(lambda: f"={name}||Message {n}|".encode() in (read(ini) or b""), 10,
                     f"round {n}: the saved template in the file")
            xvfb.kill()
            xvfb.wait()
            running.remove(xvfb)
            finish(p, 20, "program after its X server died")
            # The next copy takes the folder: it writes its own pid into the lock.
            q = start(program, folder, dict(base, QT_QPA_PLATFORM="offscreen"))
            wait_for(lambda: (read(lock) or b"").split(b"\n")[0] == str(q.pid).encode(), 20,
                     f"round {n}: the next copy to take the lock")
            q.send_signal(signal.SIGTERM)
            if finish(q, 20, "next copy after SIGTERM") != 0:
                fail(f"round {n}: next copy exit {q.returncode}")
            if f"={name}||Message {n}|".encode() not in read(ini):
                fail(f"round {n}: the template is gone after the next copy ended")
        print(f"X server killed under the program: {rounds} rounds, every saved template kept")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    mode, program = sys.argv[1], sys.argv[2]
    rounds = int(os.environ.get("ALERTWELL_STRESS_ROUNDS", "0"))
    try:
        if mode == "two-copies":
            two_copies(program, rounds or 30)
        elif mode == "kill-save" and len(sys.argv) == 4 and \
                sys.argv[3] in ("shutdown", "config", "header"):
            kill_save(program, sys.argv[3], rounds or 20,
                      int(os.environ.get("ALERTWELL_STRESS_SLOW_MS", "40")))
        elif mode == "file-size-limit":
            file_size_limit(program)
        elif mode == "x-dies":
            x_server_dies(program, rounds or 5)
        else:
            print(__doc__, file=sys.stderr)
            return 2
    finally:
        for p in running:
            p.kill()
            p.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
