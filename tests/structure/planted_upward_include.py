#!/usr/bin/env python3
"""The layer check fails on an upward include and names the file, the line and the rule; it
passes the same tree without it, and ignores includes of folders that are not layers."""
import os
import subprocess
import sys
import tempfile

check, = sys.argv[1:]
layers = ['engine', 'framework', 'gameplay']


def run(root):
    return subprocess.run([sys.executable, check, '--root', root, *layers], capture_output=True, text=True)


def write(root, path, text):
    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
    with open(os.path.join(root, path), 'w') as f:
        f.write(text)


faults = []
with tempfile.TemporaryDirectory() as root:
    write(root, 'engine/core/A.h', '#pragma once\n#include <string>\n')
    write(root, 'framework/data/B.h', '#pragma once\n#include "engine/core/A.h"\n#include "support/Fake.h"\n')
    write(root, 'gameplay/C.cpp', '#include "framework/data/B.h"\n#include "engine/core/A.h"\n')
    clean = run(root)
    if clean.returncode != 0:
        faults.append(f'a downward-only tree was refused:\n{clean.stdout}{clean.stderr}')

    write(root, 'framework/data/D.cpp', '#include "framework/data/B.h"\n  #  include "gameplay/C.h"\n')
    planted = run(root)
    expected = 'framework/data/D.cpp:2: includes "gameplay/C.h": framework stands below gameplay'
    if planted.returncode == 0:
        faults.append('the planted upward include passed')
    if expected not in planted.stdout:
        faults.append(f'the report does not name the file, line and rule:\n{planted.stdout}')
    if 'may include only engine, framework' not in planted.stdout:
        faults.append(f'the report does not say what the folder may include:\n{planted.stdout}')

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
