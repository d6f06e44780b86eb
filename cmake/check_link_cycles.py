#!/usr/bin/env python3
"""Fails when the project's libraries link each other in a circle.

Reads the link graph that `cmake --graphviz=FILE` writes while it configures a tree and looks
for its strongly connected components. A component of more than one target (or a target that
links itself) is a cycle: the check names one circle of it, target by target, and every target
it holds, then exits with 1. Without a cycle it says how many libraries it looked at.

    check_link_cycles.py GRAPH.dot
"""

import re
import sys

NODE = re.compile(r'^\s*"(?P<id>[^"]+)"\s*\[\s*label\s*=\s*"(?P<label>[^"]*)"\s*,\s*shape\s*=\s*(?P<shape>\w+)')
EDGE = re.compile(r'^\s*"(?P<source>[^"]+)"\s*->\s*"(?P<target>[^"]+)"')
# The shapes cmake gives libraries: static, shared, module, interface, object, unknown.
LIBRARY_SHAPES = {"octagon", "doubleoctagon", "tripleoctagon", "pentagon", "hexagon", "septagon"}


def read_graph(lines):
    """(labels by node id, shapes by node id, linked node ids by node id); the legend is left out."""
    labels, shapes, links = {}, {}, {}
    for line in lines:
        if line.lstrip().startswith("legendNode"):
            continue
        node = NODE.match(line)
        if node:
            labels[node["id"]] = node["label"]
            shapes[node["id"]] = node["shape"]
            links.setdefault(node["id"], set())
            continue
        edge = EDGE.match(line)
        if edge and not edge["source"].startswith("legendNode"):
            links.setdefault(edge["source"], set()).add(edge["target"])
            links.setdefault(edge["target"], set())
    return labels, shapes, links


def strongly_connected(links):
    """Tarjan's components, found without recursion so that long chains cannot exhaust the stack."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = 0
    for root in sorted(links):
        if root in index:
            continue
        work = [(root, iter(sorted(links[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, successors = work[-1]
            descended = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(links[successor]))))
                    descended = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if descended:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(component)
    return components


def circle_through(start, members, links):
    """One circle from `start` back to itself that stays inside the component, shortest first."""
    paths = {start: [start]}
    frontier = [start]
    while frontier:
        following = []
        for node in frontier:
            for successor in sorted(links[node]):
                if successor == start:
                    return paths[node] + [start]
                if successor in members and successor not in paths:
                    paths[successor] = paths[node] + [successor]
                    following.append(successor)
        frontier = following
    return [start, start]


def cycles(labels, links):
    """Each cycle as (one circle, all its targets), both by name."""
    found = []
    for component in strongly_connected(links):
        members = set(component)
        if len(component) == 1 and component[0] not in links[component[0]]:
            continue
        start = min(members, key=lambda node: labels.get(node, node))
        circle = [labels.get(node, node) for node in circle_through(start, members, links)]
        found.append((circle, sorted(labels.get(node, node) for node in members)))
    return sorted(found)


def main(argv):
    if len(argv) != 2:
        print("usage: " + __doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    try:
        with open(argv[1], encoding="utf-8") as graph:
            labels, shapes, links = read_graph(graph)
    except OSError as error:
        print(f"link-cycle check: cannot read the link graph: {error}", file=sys.stderr)
        return 2
    if not labels:
        print(f"link-cycle check: {argv[1]} holds no target", file=sys.stderr)
        return 2
    found = cycles(labels, links)
    for circle, members in found:
        print("link-cycle check: libraries link each other in a circle: " + " -> ".join(circle), file=sys.stderr)
        print(f"  the cycle holds {len(members)}: " + ", ".join(members), file=sys.stderr)
    if found:
        return 1
    libraries = sum(1 for shape in shapes.values() if shape in LIBRARY_SHAPES)
    print(f"link-cycle check: {libraries} libraries, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
