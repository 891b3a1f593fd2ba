"""Commands from several Python threads share the one link: the library serialises them (ctypes
releases the interpreter lock during each call), so every answer is right and every log line whole."""
import threading

import kasolink

THREADS, CALLS = 4, 25


def test_commands_from_several_threads(sim, printer, call_log):
    expected = printer.get_variable("DATE")
    failures = []

    def work(number):
        try:
            for _ in range(CALLS):
                assert printer.get_variable("DATE") == expected
                printer.print_announcement(1, f"thread {number}")
        except Exception as error:  # reported below, with the thread
            failures.append((number, error))

    workers = [threading.Thread(target=work, args=(n,)) for n in range(THREADS)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join(60)
    assert not failures
    lines = call_log.read_text("cp1250").splitlines()
    announcements = [line for line in lines if line.startswith("printAnnouncement")]
    assert len(announcements) == THREADS * CALLS
    for n in range(THREADS):
        assert sum(line.endswith(f"thread {n}") for line in announcements) == CALLS
    assert sim.wait_for_paper(f"thread {THREADS - 1}")
    assert isinstance(kasolink.library_version(), int)
