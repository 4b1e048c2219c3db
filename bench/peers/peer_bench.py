#!/usr/bin/python3
"""Quilmera beside two peers on the same files: Strawberry and the mpv command.

Run by hand (neither CI nor scripts/bench runs it), after scripts/build:

    bench/peers/peer_bench.py [--install-strawberry] [--runs 3] [--seconds 20]

Two figures, each the median of --runs runs:

- playing CPU: the percent of one core that the program (with its child processes) uses while it
  plays 20 s of a FLAC file, measured after 5 s of warm-up, with its track list shown. Quilmera
  plays through libmpv's null output (QLM_AUDIO_OUTPUT=null) and through PulseAudio, mpv as
  `mpv --no-video --ao=null` and through PulseAudio, Strawberry through PulseAudio (GStreamer has
  no output that keeps time without a device). PulseAudio is a private daemon with a null sink.
- start to a usable list with 10 000 tracks: from the start of the process to its window being
  shown and the process falling quiet (under 3 % of a core for 300 ms), both programs holding the
  same 10 000 songs: Quilmera in its library (imported before, by the program itself), Strawberry in
  its playlist (loaded before, by the program itself). mpv has no list to show.

Everything runs in a temporary folder of its own (home, data folders, X server, D-Bus session,
PulseAudio), removed at the end. Strawberry is installed with apt-get only when
--install-strawberry is given; without it, and without Strawberry, its figures are left out. What
each program prints goes to a log of its own there; a program that fails is reported with the end
of its log.
Needs Xvfb, xdotool, sox, lame, python3-mutagen, pulseaudio and dbus-daemon.
"""

import argparse
import os
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TICK = os.sysconf("SC_CLK_TCK")
SONGS = 10_000
WARM_UP_S = 5
QUIET_WINDOW_S = 0.3
QUIET_SHARE = 0.03


def log(text):
    print(text, file=sys.stderr, flush=True)


def run(args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.DEVNULL, **kw)


def start_logged(args, env, log):
    """Starts `args` with its output appended to the file `log`."""
    with open(log, "ab") as out:
        out.write(("---- %s\n" % " ".join(args[:3])).encode())
        out.flush()
        return subprocess.Popen(args, env=env, stdout=out, stderr=subprocess.STDOUT)


def failure(text, log):
    """A RuntimeError that ends with the last lines that the program wrote to `log`."""
    try:
        with open(log, errors="replace") as f:
            tail = f.readlines()[-15:]
    except OSError:
        tail = []
    return RuntimeError(text + "; the end of its output (%s):\n" % log + "".join(tail))


# ---------------------------------------------------------------- processes and their CPU


def children_of(pid):
    kids = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                kids += [int(c) for c in f.read().split()]
    except OSError:
        pass
    return kids


def tree_of(pid):
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo += children_of(p)
    return found


def cpu_seconds(pid):
    """User and system time of a process and its living descendants."""
    total = 0.0
    for p in tree_of(pid):
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / TICK
        except (OSError, IndexError):
            pass
    return total


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(15)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# ---------------------------------------------------------------- the private session


class Session:
    """An X server, a D-Bus session and a PulseAudio daemon with a null sink, in `folder`."""

    def __init__(self, folder):
        self.folder = folder
        self.runtime = os.path.join(folder, "run")
        os.makedirs(self.runtime, mode=0o700)
        self.processes = []
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        self.display = ":" + xvfb.stdout.readline().decode().strip()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processes.append(bus)
        self.bus = bus.stdout.readline().decode().strip()
        pulse_dir = os.path.join(folder, "pulse")
        os.makedirs(pulse_dir)
        config = os.path.join(pulse_dir, "daemon.pa")
        with open(config, "w") as f:
            f.write("load-module module-native-protocol-unix auth-anonymous=1 socket=%s/native\n"
                    "load-module module-null-sink sink_name=bench rate=44100\n"
                    "set-default-sink bench\n" % pulse_dir)
        self.pulse_server = "unix:%s/native" % pulse_dir
        pulse_env = dict(os.environ, HOME=pulse_dir, XDG_RUNTIME_DIR=pulse_dir, PULSE_RUNTIME_PATH=pulse_dir)
        pulse = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
                                  "--disallow-exit", "-F", config], env=pulse_env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(pulse)
        for _ in range(100):
            if subprocess.run(["pactl", "-s", self.pulse_server, "info"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.1)
        else:
            raise RuntimeError("PulseAudio did not start")

    def env(self, home, **extra):
        """An environment that keeps a program inside `home` and this session."""
        for sub in ("config", "data", "cache", "tmp"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        # TMPDIR too: Strawberry keeps its single-instance socket and lock there (by default in
        # /tmp, shared by every Strawberry of the user), and a start that finds another instance
        # hands its arguments over and ends at once.
        env = dict(os.environ, HOME=home, TMPDIR=os.path.join(home, "tmp"), XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_RUNTIME_DIR=self.runtime, DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=self.bus,
                   PULSE_SERVER=self.pulse_server, QT_QPA_PLATFORM="xcb")
        for drop in ("QT_QUICK_BACKEND", "QLM_AUDIO_OUTPUT", "WAYLAND_DISPLAY"):
            env.pop(drop, None)
        env.update(extra)
        return env

    def streams_playing(self):
        out = subprocess.run(["pactl", "-s", self.pulse_server, "list", "short", "sink-inputs"],
                             capture_output=True, text=True).stdout
        return len([line for line in out.splitlines() if line.strip()])

    def close(self):
        for p in reversed(self.processes):
            stop(p)


# ---------------------------------------------------------------- the files


def make_files(folder):
    """The FLAC that is played, and 10 000 small tagged MP3 songs."""
    flac = os.path.join(folder, "play.flac")
    run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", flac, "synth", "60", "pinknoise", "vol", "0.3"])
    wav, mp3 = os.path.join(folder, "one.wav"), os.path.join(folder, "one.mp3")
    run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "2", "pinknoise", "vol", "0.3"])
    run(["lame", "--quiet", "-b", "128", wav, mp3])
    songs = os.path.join(folder, "songs")
    os.makedirs(songs)
    from mutagen.easyid3 import EasyID3

    for i in range(SONGS):
        path = os.path.join(songs, "song_%05d.mp3" % i)
        shutil.copyfile(mp3, path)
        tags = EasyID3()
        tags.update({"title": "Song %d" % (i * 7919 % SONGS), "artist": "Artist %d" % (i % 997),
                     "album": "Album %d" % (i % 4999), "tracknumber": str(i % 20 + 1)})
        tags.save(path)
    return flac, songs


# ---------------------------------------------------------------- measuring


def window_shown(session, pid, deadline):
    """Waits until a window of `pid` is visible; False at the deadline."""
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                               env=dict(os.environ, DISPLAY=session.display), capture_output=True, text=True)
        if found.stdout.strip():
            return True
        time.sleep(0.02)
    return False


def start_to_quiet(session, args, env, log, timeout=120):
    """Seconds from the start of `args` to its window shown and the process falling quiet."""
    started = time.monotonic()
    process = start_logged(args, env, log)
    try:
        deadline = started + timeout
        if not window_shown(session, process.pid, deadline):
            raise failure("%s showed no window" % args[0], log)
        shown = time.monotonic() - started
        samples = [(time.monotonic(), cpu_seconds(process.pid))]
        while time.monotonic() < deadline:
            time.sleep(0.05)
            samples.append((time.monotonic(), cpu_seconds(process.pid)))
            # The first moment after which the process used under QUIET_SHARE of a core for the window.
            while len(samples) > 1 and samples[-1][0] - samples[1][0] >= QUIET_WINDOW_S:
                samples.pop(0)
            t0, c0 = samples[0]
            t1, c1 = samples[-1]
            if t1 - t0 >= QUIET_WINDOW_S and (c1 - c0) < QUIET_SHARE * (t1 - t0):
                return shown, t0 - started
        raise failure("%s did not fall quiet" % args[0], log)
    finally:
        stop(process)


def playing_cpu(session, args, env, seconds, check_stream, log, begin=None):
    """Percent of one core over `seconds`, after the warm-up, while `args` plays; `begin`, when
    given, is called once the program has started, to set it playing."""
    process = start_logged(args, env, log)
    try:
        if begin:
            begin()
        time.sleep(WARM_UP_S)
        if process.poll() is not None:
            raise failure("%s ended before the measurement (code %s)" % (args[0], process.returncode), log)
        if check_stream and session.streams_playing() < 1:
            raise failure("%s plays nothing" % args[0], log)
        c0, t0 = cpu_seconds(process.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(process.pid), time.monotonic()
        if process.poll() is not None:
            raise failure("%s ended during the measurement (code %s)" % (args[0], process.returncode), log)
        if check_stream and session.streams_playing() < 1:
            raise failure("%s stopped playing" % args[0], log)
        return 100.0 * (c1 - c0) / (t1 - t0)
    finally:
        stop(process)


def wait_for(count_now, want, what, timeout=600):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            if count_now() >= want:
                return
        except sqlite3.Error:
            pass
        time.sleep(0.5)
    raise RuntimeError("%s did not reach %d" % (what, want))


def count_rows(db, table):
    if not os.path.exists(db):
        return 0
    with sqlite3.connect("file:%s?mode=ro" % db, uri=True, timeout=1) as c:
        return c.execute("SELECT count(*) FROM %s" % table).fetchone()[0]


# ---------------------------------------------------------------- the programs


class Quilmera:
    name = "quilmera"

    def __init__(self, session, folder, program):
        self.session, self.program = session, program
        self.home = os.path.join(folder, "quilmera")
        self.support = os.path.join(self.home, "roaming", "com.tessaran", "Quilmera")
        os.makedirs(self.support)
        os.makedirs(os.path.join(self.home, "local"))
        with open(os.path.join(self.support, "preferences.json"), "w") as f:
            f.write('{"has_completed_onboarding": {"bool": true}}\n')
        self.db = os.path.join(self.support, "db", "library.sqlite")
        self.log = os.path.join(folder, "quilmera.log")

    def env(self, output):
        return self.session.env(self.home, APPDATA=os.path.join(self.home, "roaming"),
                                LOCALAPPDATA=os.path.join(self.home, "local"), QLM_AUDIO_OUTPUT=output)

    def fill(self, songs):
        """The program imports the songs itself (they come in as files opened with it)."""
        files = sorted(os.path.join(songs, name) for name in os.listdir(songs))
        process = start_logged([self.program] + files, env=self.env("null"), log=self.log)
        try:
            wait_for(lambda: count_rows(self.db, '"Track"'), SONGS, "Quilmera's library")
            time.sleep(2)
        finally:
            stop(process)

    def start(self):
        return start_to_quiet(self.session, [self.program], self.env("null"), self.log)

    def play(self, flac, seconds, output):
        return playing_cpu(self.session, [self.program, flac], self.env(output), seconds, output == "pulse",
                           self.log)


class Strawberry:
    name = "strawberry"

    def __init__(self, session, folder):
        self.session = session
        self.home = os.path.join(folder, "strawberry")
        self.db = os.path.join(self.home, "data", "strawberry", "strawberry", "strawberry.db")
        self.log = os.path.join(folder, "strawberry.log")

    def env(self):
        return self.session.env(self.home)

    def fill(self, songs):
        """The program loads the songs into its playlist itself, and keeps them there."""
        process = start_logged(["strawberry", "--load", songs], self.env(), self.log)

        def loaded():
            if process.poll() is not None:
                raise failure("Strawberry ended (code %s) while it loaded the songs" % process.returncode, self.log)
            return count_rows(self.db, "playlist_items")

        try:
            wait_for(loaded, SONGS, "Strawberry's playlist")
            time.sleep(2)
        finally:
            stop(process)

    def start(self):
        return start_to_quiet(self.session, ["strawberry"], self.env(), self.log)

    def play(self, flac, seconds):
        # Appended to the 10 000 songs of its playlist, then played by a second start that hands
        # the running one the new item's row: "--play-track" given together with "--append" comes
        # before the appended song is in the playlist, and then nothing plays.
        items = count_rows(self.db, "playlist_items")

        def play_appended():
            wait_for(lambda: count_rows(self.db, "playlist_items"), items + 1, "Strawberry's appended song", 60)
            subprocess.run(["strawberry", "--play-track", str(items)], env=self.env(), check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)

        return playing_cpu(self.session, ["strawberry", "--append", flac], self.env(), seconds, True, self.log,
                           play_appended)


def line(name, median, values):
    return "%-58s median %7.3f   runs %s" % (name, median, " ".join("%.3f" % v for v in values))


def median_of(runs, measure):
    values = [measure() for _ in range(runs)]
    return statistics.median(values), values


def main():
    global SONGS
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--install-strawberry", action="store_true",
                        help="install Strawberry from the Debian archive (apt-get) when it is missing")
    parser.add_argument("--without-strawberry", action="store_true", help="leave Strawberry out")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=20, help="length of the CPU measurement")
    parser.add_argument("--songs", type=int, default=SONGS, help="songs in the list (10 000)")
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "bin", "quilmera"))
    args = parser.parse_args()
    SONGS = args.songs

    if args.install_strawberry and not shutil.which("strawberry"):
        subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", "strawberry"], check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    if not os.access(args.program, os.X_OK):
        sys.exit("no program at %s: run scripts/build first" % args.program)
    with_strawberry = shutil.which("strawberry") is not None and not args.without_strawberry
    if not with_strawberry and not args.without_strawberry:
        log("Strawberry is not installed (--install-strawberry installs it): its figures are left out")

    folder = tempfile.mkdtemp(prefix="qlm-peers-")
    session = None

    class Results(list):
        def append(self, item):
            super().append(item)
            log(line(*item))

    results = Results()
    try:
        session = Session(folder)
        log("making the songs")
        flac, songs = make_files(folder)
        quilmera = Quilmera(session, folder, args.program)
        strawberry = Strawberry(session, folder) if with_strawberry else None
        log("Quilmera imports the %d songs" % SONGS)
        quilmera.fill(songs)
        if strawberry:
            log("Strawberry loads the %d songs" % SONGS)
            strawberry.fill(songs)

        def start_figures(program):
            shown = []
            quiet = median_of(args.runs, lambda: shown.append(program.start()) or shown[-1][1])
            results.append(("%s start to usable list, %d tracks (s)" % (program.name, SONGS), quiet[0],
                            quiet[1]))
            results.append(("%s start to window shown (s)" % program.name,
                            statistics.median(s[0] for s in shown), [s[0] for s in shown]))

        log("start to a usable list")
        start_figures(quilmera)
        if strawberry:
            start_figures(strawberry)

        log("playing CPU")
        mpv = ["mpv", "--no-video", "--no-config", "--really-quiet"]
        mpv_log = os.path.join(folder, "mpv.log")
        figures = [
            ("quilmera, null output", lambda: quilmera.play(flac, args.seconds, "null")),
            ("quilmera, PulseAudio", lambda: quilmera.play(flac, args.seconds, "pulse")),
            ("mpv --no-video --ao=null",
             lambda: playing_cpu(session, mpv + ["--ao=null", flac], session.env(os.path.join(folder, "mpv")),
                                 args.seconds, False, mpv_log)),
            ("mpv --no-video --ao=pulse",
             lambda: playing_cpu(session, mpv + ["--ao=pulse", flac], session.env(os.path.join(folder, "mpv")),
                                 args.seconds, True, mpv_log)),
        ]
        if strawberry:
            figures.append(("strawberry, PulseAudio", lambda: strawberry.play(flac, args.seconds)))
        for name, measure in figures:
            m = median_of(args.runs, measure)
            results.append(("%s: playing CPU (%% of a core)" % name, m[0], m[1]))
    finally:
        if session:
            session.close()
        shutil.rmtree(folder, ignore_errors=True)

    for item in results:
        print(line(*item))


if __name__ == "__main__":
    main()
