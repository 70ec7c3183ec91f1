#!/usr/bin/env bash
# Folder backup and restore of a generated tree (10,000 files, 1 GB) with `kavelin backup DIR` and
# `kavelin restore FILE`, against `tar -cf - DIR | openssl enc -rc4` and its reverse on the same tree,
# each made as durable as ours (the archive or the extracted tree flushed to disk with `sync -f`):
# median wall time of ROUNDS runs (the two sides take turns going first), ratios, the peak memory
# of each side, and the machine's load before and after.
# Targets: backup at most 0.45x the pipeline's time, restore at most 0.6x, peak memory under 64 MB.
# Usage: bench/backup_compare.sh [BUILD_DIR] [FILES] [BYTES_PER_FILE] [ROUNDS]
set -euo pipefail
build=${1:-build}
files=${2:-10000}
bytes=${3:-100000}
rounds=${4:-3}
kavelin=$(cd "$build" && pwd)/kavelin
[ -x "$kavelin" ] || { echo "no kavelin in $build" >&2; exit 1; }
command -v openssl > /dev/null || { echo "openssl is needed" >&2; exit 1; }
openssl_rc4=(openssl enc -rc4 -provider legacy -provider default -nosalt -K 71616e726978)
echo | "${openssl_rc4[@]}" > /dev/null 2>&1 || { echo "openssl has no RC4 (legacy provider)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/backup-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/Desktop" "$work/tree"

# 100 folders of random files, so neither side can compress or skip anything.
folders=100
per_folder=$(( (files + folders - 1) / folders ))
made=0
for ((d = 0; d < folders && made < files; d++)); do
  count=$(( files - made < per_folder ? files - made : per_folder ))
  mkdir -p "$work/tree/folder$d"
  head -c $(( count * bytes )) /dev/urandom | split -b "$bytes" -d -a 4 - "$work/tree/folder$d/file"
  made=$(( made + count ))
done
(cd "$work/tree" && find . -type f | sort | xargs md5sum) > "$work/sums"
sync

echo "load before: $(uptime)"
python3 - "$kavelin" "$work" "$files" "$bytes" "$rounds" "${openssl_rc4[@]}" <<'PY'
import os, shutil, statistics, subprocess, sys, time

kavelin, work, files, size, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
rc4 = " ".join(sys.argv[6:])
tree = os.path.join(work, "tree")
desktop = os.path.join(work, "home", "Desktop")
pipe_file = os.path.join(work, "pipeline.rc4")
env = dict(os.environ, HOME=os.path.join(work, "home"), XDG_CONFIG_HOME=os.path.join(work, "home", ".config"),
           KAVELIN_TIME_URL="http://127.0.0.1:9")  # nothing listens: the fallback name, no waiting

def run(argv, shell=False):
    """Wall time in seconds, peak resident set in bytes (the largest process of a pipeline) and processor
    time in seconds (user and system, every process of a pipeline) of one run."""
    subprocess.run(["sync"])
    start = time.perf_counter()
    process = subprocess.Popen(argv, shell=shell, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit("failed: %s\n%s" % (argv, process.stderr.read().decode(errors="replace")))
    return elapsed, usage.ru_maxrss * 1024, usage.ru_utime + usage.ru_stime

def backup_file():
    names = [n for n in os.listdir(desktop) if n.endswith(".ybfs")]
    return os.path.join(desktop, names[0]) if names else None

def clear_outputs():
    for name in os.listdir(desktop):
        os.remove(os.path.join(desktop, name))
    if os.path.exists(pipe_file):
        os.remove(pipe_file)

def verify_tree():
    result = subprocess.run("cd %s && md5sum --quiet -c %s" % (tree, os.path.join(work, "sums")), shell=True)
    if result.returncode != 0:
        sys.exit("the restored tree differs from the original")

results = {"backup": ([], []), "restore": ([], [])}
peaks = {"backup": [0, 0], "restore": [0, 0]}
# Processor time moves less than wall time when other work shares the machine.
cpu = {"backup": ([], []), "restore": ([], [])}

def measure(step, side, argv, shell=False):
    t, m, c = run(argv, shell)
    results[step][side].append(t)
    cpu[step][side].append(c)
    peaks[step][side] = max(peaks[step][side], m)

def ours_backup():
    measure("backup", 0, [kavelin, "backup", tree])

def peer_backup():
    measure("backup", 1, "tar -cf - -C %s tree | %s -out %s 2>/dev/null && sync -f %s"
            % (work, rc4, pipe_file, pipe_file), shell=True)

def ours_restore():
    shutil.rmtree(tree)
    measure("restore", 0, [kavelin, "restore", "--yes", "--quiet", backup_file()])

def peer_restore():
    shutil.rmtree(tree)
    measure("restore", 1, "%s -d -in %s 2>/dev/null | tar -xf - -C %s && sync -f %s"
            % (rc4, pipe_file, work, work), shell=True)

for round in range(rounds):
    clear_outputs()
    # The side that goes first meets a different page cache and load: take turns.
    for backup in ((ours_backup, peer_backup) if round % 2 == 0 else (peer_backup, ours_backup)):
        backup()
    if round == 0 and os.path.getsize(backup_file()) < files * size:
        sys.exit("the backup is too small")
    for restore in ((ours_restore, peer_restore) if round % 2 == 0 else (peer_restore, ours_restore)):
        restore()
        if round == 0:
            verify_tree()

for step in ("backup", "restore"):
    print("%-8s runs: kavelin %s | tar+openssl %s" % (step, " ".join("%.2f" % t for t in results[step][0]),
                                                     " ".join("%.2f" % t for t in results[step][1])))
mb = files * size / 1e6
_, baseline, _ = run([kavelin, "--version"])
print("tree: %d files, %.0f MB; kavelin --version alone peaks at %.1f MB (the libraries it maps)"
      % (files, mb, baseline / 2**20))
targets = {"backup": 0.45, "restore": 0.6}
for step in ("backup", "restore"):
    ours, theirs = (statistics.median(v) for v in results[step])
    ours_cpu, theirs_cpu = (statistics.median(v) for v in cpu[step])
    ratio = ours / theirs
    print("%-8s kavelin %6.2f s %7.1f MB/s cpu %5.2f s peak %5.1f MB | tar+openssl %6.2f s cpu %5.2f s peak %5.1f MB"
          " | ratio %.2f (target <= %.2f) %s"
          % (step, ours, mb / ours, ours_cpu, peaks[step][0] / 2**20, theirs, theirs_cpu, peaks[step][1] / 2**20,
             ratio, targets[step],
             "ok" if ratio <= targets[step] and peaks[step][0] < 64 * 2**20 else "MISSED"))
PY
echo "load after: $(uptime)"
