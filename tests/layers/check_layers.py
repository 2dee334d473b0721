#!/usr/bin/env python3
"""Checks every #include of the libraries' own headers ("..." or <...>), and
their links, against the allowed dependencies of docs/architecture.md
("Allowed dependencies"). An include of a header that no library holds
(system, Qt, generated) is not checked.

usage: check_layers.py <source dir> <tovan_libraries.txt> <architecture.md>

The library list is written by tovan_library (cmake/TovanLibrary.cmake) at
configure time: name, layer, direct dependencies, sources (relative to the
source dir or absolute). Exit 1 on a slip.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+("[^"]+"|<[^>]+>)', re.M)


def read_table(path):
    """{layer: (set of layers, set of own-subsystem layers)} from the table
    whose header reads | layer | libraries | may use |."""
    rules = {}
    in_table = False
    for line in open(path, encoding='utf-8'):
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if not line.startswith('|'):
            in_table = False
            continue
        if [c.lower() for c in cells[:1] + cells[-1:]] == ['layer', 'may use']:
            in_table = True
            continue
        if not in_table or set(cells[0]) <= set('-: '):
            continue
        layer = cells[0].strip('`')
        anyof, own = set(), set()
        for item in cells[-1].split(','):
            names = re.findall(r'`([^`]+)`', item)
            (own if item.strip().startswith('own ') else anyof).update(names)
        rules[layer] = (anyof, own)
    if not rules:
        sys.exit(f'{path}: no "| layer | ... | may use |" table')
    return rules


def read_libraries(path, src_dir):
    libs = {}
    for line in open(path, encoding='utf-8'):
        if not line.strip():
            continue
        name, layer, deps, sources = line.rstrip('\n').split('\t')
        libs[name] = (layer, deps.split(), [os.path.normpath(os.path.join(src_dir, s)) for s in sources.split(';') if s])
    return libs


def subsystem(name):
    return re.sub(r'_data$', '', name)


def main(src_dir, lib_list, table_path):
    rules = read_table(table_path)
    libs = read_libraries(lib_list, src_dir)
    owner = {f: name for name, (_, _, srcs) in libs.items() for f in srcs}
    slips = []

    def allowed(frm, to):
        if frm == to:
            return True
        layer_from, layer_to = libs[frm][0], libs[to][0]
        anyof, own = rules[layer_from]
        return layer_to in anyof or (layer_to in own and subsystem(frm) == subsystem(to))

    def rel(path):
        return os.path.relpath(path, src_dir)

    for name, (layer, deps, _) in sorted(libs.items()):
        if layer not in rules:
            slips.append(f'{name}: layer "{layer}" is not in the table')
            rules[layer] = (set(), set())
        for dep in deps:
            if dep in libs and not allowed(name, dep):
                slips.append(f'{name} ({layer}) links {dep} ({libs[dep][0]})')

    folders = {os.path.dirname(f) for f in owner}
    for folder in sorted(folders):
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if entry.endswith(('.h', '.cpp')) and path not in owner:
                slips.append(f'{rel(path)}: in no library')

    by_suffix = {}
    for f in owner:
        by_suffix.setdefault(os.path.basename(f), []).append(f)
    for f, name in sorted(owner.items()):
        text = open(f, encoding='utf-8', errors='replace').read()
        for written in INCLUDE.findall(text):
            inc = written[1:-1]
            beside = os.path.normpath(os.path.join(os.path.dirname(f), inc))
            if beside in owner:
                target = beside
            else:
                found = [g for g in by_suffix.get(os.path.basename(inc), [])
                         if g.endswith(os.sep + os.path.normpath(inc))]
                if not found:
                    continue  # generated or outside the libraries
                target = found[0]
            to = owner[target]
            if not allowed(name, to):
                slips.append(f'{rel(f)} includes {written}: {name} ({libs[name][0]}) -> {to} ({libs[to][0]})')

    for s in slips:
        print(s)
    print(f'{len(owner)} files of {len(libs)} libraries checked, {len(slips)} slips')
    return 1 if slips else 0


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*(os.path.abspath(a) for a in sys.argv[1:])))
