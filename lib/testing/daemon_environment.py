"""The environment in which an end-to-end test starts a daemon or the library: the caller's,
without any setting of the node (the ZORVATEK_ variables, and KALO_BASE_MODEL, which the library
reads), so that the program under test takes only what the test sets itself and writes none of
the caller's files. Python standard library only."""
import os

NODE_VARIABLE_PREFIX = "ZORVATEK_"
LIBRARY_VARIABLES = ("KALO_BASE_MODEL",)


def daemon_environment(**settings):
    """The caller's environment less the node's settings, then the settings given."""
    env = {name: value for name, value in os.environ.items()
           if not name.startswith(NODE_VARIABLE_PREFIX) and name not in LIBRARY_VARIABLES}
    env.update(settings)
    return env
