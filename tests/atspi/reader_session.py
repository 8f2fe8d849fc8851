"""A desktop of its own for a screen reader's view of the program: an X display (Xvfb), a session
bus, the accessibility bus on it, and a window manager, as a screen reader finds them on a user's
desktop. Every process is started here and stopped by its own id, each wait bounded."""

import os
import shutil
import signal
import subprocess
import tempfile
import time


class Session:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix='calvendra-atspi-')
        self.processes = []
        self.env = dict(os.environ)

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        # Xvfb writes the display it picked to the pipe.
        read_end, write_end = os.pipe()
        self._spawn(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                    pass_fds=(write_end,))
        os.close(write_end)
        display = self._read_line(read_end, 'the X display')
        os.close(read_end)
        self.env['DISPLAY'] = ':' + display

        bus = os.path.join(self.folder, 'bus')
        read_end, write_end = os.pipe()
        self._spawn(['dbus-daemon', '--session', '--nofork', f'--address=unix:path={bus}', f'--print-address={write_end}'],
                    pass_fds=(write_end,))
        os.close(write_end)
        self.env['DBUS_SESSION_BUS_ADDRESS'] = self._read_line(read_end, 'the session bus')
        os.close(read_end)
        self.env['XDG_RUNTIME_DIR'] = self.folder
        self.env.pop('AT_SPI_BUS_ADDRESS', None)
        self._spawn(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'])
        # Window activation and the keyboard focus need a window manager.
        self._spawn(['openbox', '--sm-disable'])
        # It is there once it has named its window on the root window.
        self._wait_for(lambda: b'window id' in subprocess.run(['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], env=self.env,
                                                              capture_output=True, timeout=10).stdout,
                       'window manager')
        # The clients below (pyatspi) find the accessibility bus through the session bus.
        os.environ.update({key: self.env[key] for key in ('DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR')})
        os.environ.pop('AT_SPI_BUS_ADDRESS', None)

    def start_program(self, program):
        env = dict(self.env, QT_QPA_PLATFORM='xcb', QT_ACCESSIBILITY='1', QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1')
        return self._spawn([program], env=env)

    def activate(self, process):
        """Brings the process's window to the front with the keyboard focus, as a click on it would."""
        found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid', str(process.pid)], env=self.env,
                               capture_output=True, text=True, timeout=10).stdout.split()
        for window in found:
            subprocess.run(['xdotool', 'windowactivate', window], env=self.env, capture_output=True, timeout=10)
        return bool(found)

    def key(self, *keys):
        """Presses the keys one after another, as a person does."""
        for key in keys:
            subprocess.run(['xdotool', 'key', '--delay', '50', key], env=self.env, check=True, timeout=10)

    def _spawn(self, command, **options):
        options.setdefault('env', self.env)
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True, **options)
        self.processes.append(process)
        return process

    def _read_line(self, fd, what, seconds=10):
        deadline = time.monotonic() + seconds
        text = b''
        os.set_blocking(fd, False)
        while not text.endswith(b'\n'):
            if time.monotonic() > deadline:
                raise TimeoutError(f'{what} did not start')
            try:
                chunk = os.read(fd, 256)
            except BlockingIOError:
                time.sleep(0.01)
                continue
            if not chunk:
                raise RuntimeError(f'{what} did not start')
            text += chunk
        return text.decode().strip()

    @staticmethod
    def _wait_for(condition, what, seconds=10):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                raise TimeoutError(f'no {what}')
            time.sleep(0.05)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(5)
        self.processes.clear()
        shutil.rmtree(self.folder, ignore_errors=True)
