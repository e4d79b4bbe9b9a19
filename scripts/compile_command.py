"""A unit's compiler command from compile_commands.json, for the measuring scripts."""
import os
import shlex


def compiler_args(entry):
    """The compiler and its arguments: the launcher (cmake -E env … ccache) ahead of the compiler,
    the dependency file and the output dropped."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    for i, arg in enumerate(args):
        if os.path.basename(arg) in ("c++", "g++", "clang++") or arg.endswith("/g++-12"):
            args = args[i:]
            break
    kept, skip = [], 0
    for arg in args:
        if skip:
            skip -= 1
        elif arg in ("-MT", "-MF", "-o"):
            skip = 1
        elif arg != "-MD":
            kept.append(arg)
    return kept
