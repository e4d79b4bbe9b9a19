#!/usr/bin/env python3
"""Sums clang's -ftime-trace files of a build: where the compile time goes.

    scripts/time-trace-summary.py <build dir> [--top N]

Configure a clang build with -DCMAKE_CXX_FLAGS=-ftime-trace (clang writes one .json
beside each object), build it, then run this on the build folder. It prints
- the phases summed over every unit (front end, back end, code generation, ...),
- the headers that cost most summed over every unit that parses them (a header's
  time includes the headers it includes; only its outermost inclusion in a unit counts),
- the template instantiations and the units that cost most.
"""
import argparse
import collections
import json
import os
import sys


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f).get("traceEvents", [])
    except (OSError, ValueError):
        return []


def outermost(events):
    """Complete events with a duration, without those nested inside an event of the same name."""
    spans = sorted((e for e in events if e.get("ph") == "X" and "dur" in e),
                   key=lambda e: (e["ts"], -e["dur"]))
    open_until = {}
    for e in spans:
        key = (e["name"], e.get("args", {}).get("detail", ""))
        if open_until.get(key, -1) > e["ts"]:
            continue
        open_until[key] = e["ts"] + e["dur"]
        yield e


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--top", type=int, default=25)
    args = parser.parse_args()

    totals = collections.Counter()
    headers = collections.Counter()
    header_units = collections.Counter()
    instantiations = collections.Counter()
    units = collections.Counter()
    count = 0
    for folder, _, files in os.walk(args.build):
        for name in files:
            if not name.endswith(".json") or ".cpp" not in name:
                continue
            events = load(os.path.join(folder, name))
            if not events:
                continue
            count += 1
            seen = set()
            for e in outermost(events):
                ms = e["dur"] / 1000.0
                n = e["name"]
                detail = e.get("args", {}).get("detail", "")
                if n.startswith("Total "):
                    totals[n[6:]] += ms
                    if n == "Total ExecuteCompiler":
                        units[os.path.relpath(os.path.join(folder, name), args.build)] += ms
                elif n == "Source" and detail:
                    headers[detail] += ms
                    if detail not in seen:
                        header_units[detail] += 1
                        seen.add(detail)
                elif n in ("InstantiateClass", "InstantiateFunction") and detail:
                    instantiations[detail] += ms
    if not count:
        sys.exit(f"no -ftime-trace files under {args.build}")

    whole = totals.get("ExecuteCompiler", 0.0) or 1.0
    print(f"{count} units, {whole / 1000:.1f} s in the compiler\n")
    print("Phases (summed over every unit):")
    for n in ("Frontend", "Source", "PerformPendingInstantiations", "InstantiateFunction",
              "InstantiateClass", "CodeGen Function", "Backend", "Optimizer",
              "CodeGenPasses", "ModuleToFunctionPassAdaptor"):
        if n in totals:
            print(f"  {n:32s} {totals[n] / 1000:8.1f} s  {100 * totals[n] / whole:5.1f} %")
    print(f"\nHeaders (summed over the units that include them; top {args.top}):")
    for path, ms in headers.most_common(args.top):
        print(f"  {ms / 1000:8.1f} s  {header_units[path]:4d} units  {path}")
    print(f"\nTemplate instantiations (top {args.top}):")
    for detail, ms in instantiations.most_common(args.top):
        print(f"  {ms / 1000:8.1f} s  {detail[:150]}")
    print(f"\nUnits (top {args.top}):")
    for path, ms in units.most_common(args.top):
        print(f"  {ms / 1000:8.1f} s  {path}")


if __name__ == "__main__":
    main()
