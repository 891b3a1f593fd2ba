"""A device on a loopback port that answers the same way every time: ACK to every command, a fixed
block chain to the reading commands. Against it two hosts doing the same calls must leave the same
logs, byte for byte (the simulator's answers carry its clock)."""
from __future__ import annotations

import socket
import threading
from typing import Dict, List

FRAME_START, FRAME_END, ACK, EOT = 0x1C, 0x04, 0x06, 0x04
BLOCK, MORE, LAST = 0x3A, 0x17, 0x03


def block(data: bytes, last: bool) -> bytes:
    terminator = LAST if last else MORE
    body = bytes([BLOCK, len(data) - 1]) + data + bytes([terminator])
    check = 0
    for b in body:
        check ^= b
    return body + bytes([check])


class FixedDevice:
    """Serves one connection after the other until stopped; `answers` maps a command byte to the
    answer sent as blocks of up to 256 bytes."""

    def __init__(self, answers: Dict[int, bytes]) -> None:
        self.answers = answers
        self.server = socket.create_server(("127.0.0.1", 0))
        self.address = "127.0.0.1:%d" % self.server.getsockname()[1]
        self.commands: List[int] = []
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def stop(self) -> None:
        try:
            self.server.shutdown(socket.SHUT_RDWR)  # wakes the accept() waiting in the thread
        except OSError:
            pass
        self.server.close()
        self._thread.join(5)

    def _serve(self) -> None:
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            with connection:
                try:
                    self._talk(connection)
                except OSError:
                    pass

    def _talk(self, connection: socket.socket) -> None:
        reader = connection.makefile("rb")
        while True:
            first = reader.read(1)
            if not first:
                return
            if first[0] != FRAME_START:
                continue  # the host's 06/03 after a block, or a poke
            frame = bytearray(first)
            while frame[-1] != FRAME_END or len(frame) < 3:
                more = reader.read(1)
                if not more:
                    return
                frame += more
            reader.read(1)  # check byte
            command = frame[2]
            self.commands.append(command)
            answer = self.answers.get(command)
            if answer is None:
                connection.sendall(bytes([ACK]))
                continue
            pieces = [answer[i:i + 256] for i in range(0, len(answer), 256)] or []
            if not pieces:
                connection.sendall(bytes([EOT]))
            for index, piece in enumerate(pieces):
                last = index == len(pieces) - 1
                connection.sendall(block(piece, last))
                reader.read(1)  # the host's 06 (more) or 03 (last)
