"""Several Python threads on several images: the same results as one after the other."""
import threading
import time

import numpy as np

import tessilo
from bmp_files import write_bmp
from pictures import photo_like

# Large enough that each pass also wants the imaging library's second thread.
SIZE = (1031, 1033)


def chain(rgb):
    """Every function once, on one image: the results in a fixed order."""
    results = []
    for method in tessilo.GREY_METHODS:
        grey = tessilo.grey(rgb, method)
        results.append(grey)
        results.extend(tessilo.histogram(grey))
        for binarization in tessilo.BINARIZATIONS:
            results.append(tessilo.binarize(grey, binarization))
    binary = results[-1]
    for operation in (tessilo.thin, tessilo.thin_until_stable, tessilo.shrink, tessilo.expand,
                      tessilo.remove_noise):
        results.append(operation(binary))
    return results


def run_together(work, arguments):
    """work(argument) for each argument on threads of their own, started at once."""
    start = threading.Barrier(len(arguments))
    outcomes = [None] * len(arguments)

    def thread_body(index):
        start.wait()
        try:
            outcomes[index] = work(arguments[index])
        except BaseException as error:  # reported by the main thread
            outcomes[index] = error

    threads = [threading.Thread(target=thread_body, args=(i,)) for i in range(len(arguments))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for outcome in outcomes:
        if isinstance(outcome, BaseException):
            raise outcome
    return outcomes


def assert_results_equal(actual, expected):
    assert len(actual) == len(expected)
    for index, (a, e) in enumerate(zip(actual, expected)):
        assert np.array_equal(a, e), "result %d differs" % index


def test_two_threads_two_images_match_one_after_the_other():
    images = [photo_like(*SIZE, seed=11), photo_like(*SIZE, seed=12)[:, ::-1]]
    one_after_the_other = [chain(image) for image in images]
    for _ in range(2):
        together = run_together(chain, images)
        for actual, expected in zip(together, one_after_the_other):
            assert_results_equal(actual, expected)


def test_two_threads_load_two_files(tmp_path):
    images = [photo_like(301, 203, seed=21), photo_like(173, 411, seed=22)]
    paths = [write_bmp(tmp_path / ("%d.bmp" % i), image) for i, image in enumerate(images)]
    for _ in range(3):
        for loaded, image in zip(run_together(tessilo.load_bmp, paths), images):
            assert np.array_equal(loaded, image)


def test_other_python_threads_run_while_an_operation_works():
    # A black square thins a layer a sweep: one call of a few tenths of a second.
    binary = np.zeros((2000, 2000), np.uint8)
    span = {}

    def work():
        span["start"] = time.monotonic()
        tessilo.thin_until_stable(binary)
        span["end"] = time.monotonic()

    worker = threading.Thread(target=work)
    ticks = []
    worker.start()
    while worker.is_alive():
        ticks.append(time.monotonic())
    worker.join()
    quarter = (span["end"] - span["start"]) / 4
    inside = [t for t in ticks if span["start"] + quarter < t < span["end"] - quarter]
    # Holding the interpreter for the whole call would leave this thread no turn inside it.
    assert inside, "no Python code ran during the %.3f s call" % (4 * quarter)
