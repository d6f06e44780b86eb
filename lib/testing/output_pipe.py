"""A pipe for a daemon's standard output or error whose reader the test can take away, as a
closed terminal, a closed ssh session or a killed starting command does. Python standard
library only."""
import os


class OutputPipe:
    """Hand write_end to the program's Popen, then call started(). What the program wrote is
    read without waiting; after close() nobody reads the pipe any more."""

    def __init__(self):
        self._read, self.write_end = os.pipe()
        os.set_blocking(self._read, False)
        self._data = b""

    def started(self):
        """The test's copy of the program's end goes: the program holds the only one."""
        os.close(self.write_end)

    def text(self):
        """Everything read so far, and what waits in the pipe now."""
        while self._read is not None:
            try:
                part = os.read(self._read, 65536)
            except BlockingIOError:
                break
            if not part:
                break
            self._data += part
        return self._data.decode(errors="replace")

    def close(self):
        if self._read is not None:
            self.text()
            os.close(self._read)
            self._read = None


def written(stream):
    """What a program wrote into stream: an OutputPipe, or a file given to its Popen."""
    if isinstance(stream, OutputPipe):
        return stream.text()
    stream.flush()
    with open(stream.name, "rb") as f:
        return f.read().decode(errors="replace")
