# Sourced by the scripts: $jobs, the number of processors each build and
# test step uses: JOBS=N from the environment, else all of them. Exported,
# so that a script another one starts uses as many.
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "$(basename "$0"): JOBS=$jobs: expected a number of processors, such as JOBS=2" >&2
  exit 2
fi
export JOBS=$jobs
# Ninja's status line shows how many compilations run at once.
export NINJA_STATUS=${NINJA_STATUS:-"[%f/%t, %r running] "}
