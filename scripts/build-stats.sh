#!/usr/bin/env bash
# Prints what a build cost from its .ninja_log: CPU-minutes per target and per part of the
# tree (src, tests, bench, tools, fuzz), the total, and the slowest steps. A step's time is
# its wall time, which for a compile or a link is the processor time of one core, so the
# figure means something only for a build run without the compiler cache
# (CCACHE_DISABLE=1) from an empty build folder.
#   bash scripts/build-stats.sh build
#   bash scripts/build-stats.sh build-fuzz 20   # the 20 slowest steps
set -euo pipefail
build_dir="${1:?usage: build-stats.sh BUILD_DIR [SLOWEST_COUNT]}"
slowest="${2:-15}"
log="$build_dir/.ninja_log"
[ -f "$log" ] || { echo "build-stats: no $log" >&2; exit 1; }

# Ninja appends a line per output and per run: keep the last run of each output, then count a
# step (same start, end and command) once however many outputs it had.
awk -F'\t' -v slowest="$slowest" -v build="$(cd "$build_dir" && pwd)" '
  /^#/ { next }
  { last[$4] = $1 "\t" $2 "\t" $5 }
  END {
    for (out in last) {
      split(last[out], f, "\t")
      key = f[1] "\t" f[2] "\t" f[3]
      if (key in seen) continue
      seen[key] = 1
      ms = f[2] - f[1]
      name = out
      if (index(name, build "/") == 1) name = substr(name, length(build) + 2)
      # Compiles, moc runs and links all count to their target; the benchmarks, one
      # target a file, count as one.
      target = name
      if (match(target, /CMakeFiles\/[^\/]+\.dir\//)) {
        target = substr(target, RSTART + 11, RLENGTH - 16)
      } else if (match(target, /[^\/]+_autogen\//)) {
        target = substr(target, RSTART, RLENGTH - 9)
      } else {
        n = split(target, parts, "/")
        target = parts[n]
        sub(/^lib/, "", target)
        sub(/\.a$/, "", target)
      }
      if (target ~ /^bench_/) target = "bench_*"
      part = name
      sub(/\/.*/, "", part)
      if (part !~ /^(src|tests|bench|tools|fuzz)$/) part = "other"
      byTarget[part "\t" target] += ms
      byPart[part] += ms
      total += ms
      steps[name] = ms
    }
    printf "CPU-minutes per target (of those over 3 s)\n"
    for (t in byTarget) if (byTarget[t] >= 3000) printf "%9.1f  %s\n", byTarget[t] / 60000, t | "sort -k1,1nr"
    close("sort -k1,1nr")
    printf "\nCPU-minutes per part\n"
    for (p in byPart) printf "%9.1f  %s\n", byPart[p] / 60000, p | "sort -k1,1nr"
    close("sort -k1,1nr")
    printf "\n%9.1f  total CPU-minutes\n", total / 60000
    printf "\nThe %d slowest steps (seconds)\n", slowest
    for (s in steps) printf "%9.1f  %s\n", steps[s] / 1000, s | ("sort -k1,1nr | head -n " slowest)
    close("sort -k1,1nr | head -n " slowest)
  }
' "$log"
