"""The files git tracks in a checkout, for the checks of the tracked tree in this folder."""
import subprocess
import sys

SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests


def tracked_files(root):
    """The paths git tracks below ROOT, relative to it. Outside a git checkout, as in the copy of
    the tree the mutation pass builds, there is nothing to check: the check exits as skipped."""
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True)
    paths = [path for path in listed.stdout.decode().split("\0") if path]
    # A copy inside another checkout's ignored folder (the mutation pass's work folder under
    # build/, say) is listed by that checkout's git as holding nothing: no checkout of its own.
    if listed.returncode != 0 or not paths:
        print(f"{root} is not a git checkout: nothing to check", file=sys.stderr)
        sys.exit(SKIPPED)
    return paths
