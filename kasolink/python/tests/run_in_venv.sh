#!/usr/bin/env bash
# Runs the package's pytest suite as a user would have it: a fresh venv (with the system's
# site-packages, where Debian's python3-pytest lives), the package installed into it with
# `pip install --no-index` and no pip configuration (no index, no extra wheel folders), and the
# tests run against the installed copy.
# Usage: run_in_venv.sh VENV_DIR PACKAGE_DIR [PYTEST_ARGS...]
# The tests find the library, the simulator and the C example through KASOLINK_LIBRARY,
# KASOLINK_SIM and KASOLINK_EXAMPLE (ctest sets them to the build tree), else in ../../build.
set -euo pipefail
venv=$1 package=$2
shift 2

# A Python with pytest and venv: KASOLINK_PYTHON, else the system's (Debian's pytest is installed
# for /usr/bin/python3, which an interpreter earlier on PATH may not see), else python3 on PATH.
python=
for candidate in ${KASOLINK_PYTHON:-} /usr/bin/python3 python3; do
  if "$candidate" -c 'import pytest, venv, ensurepip' >/dev/null 2>&1; then
    python=$candidate
    break
  fi
done
if [ -z "$python" ]; then
  echo "FAIL: no python3 with pytest and venv: install python3-pytest and python3-venv (scripts/deps.sh)" >&2
  exit 1
fi

rm -rf "$venv"
"$python" -m venv --system-site-packages "$venv"
# A user's machine without a network: no index, and none of this machine's pip settings.
env -u PIP_FIND_LINKS -u PIP_INDEX_URL -u PIP_EXTRA_INDEX_URL PIP_CONFIG_FILE=/dev/null \
    PIP_DISABLE_PIP_VERSION_CHECK=1 "$venv/bin/python" -m pip install --no-index --quiet "$package"

# From a folder of its own, so that `import kasolink` finds the installed copy, not the sources;
# no byte code or cache written into the source tree.
cd "$venv"
export KASOLINK_EXPECT_INSTALLED=$venv PYTHONDONTWRITEBYTECODE=1
exec "$venv/bin/python" -m pytest -p no:cacheprovider -q "$package/tests" "$@"
