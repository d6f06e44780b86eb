#!/usr/bin/env python3
"""Test sources compile in unity batches that cross their suites, so one source's file-scope
names are seen by the sources after it in the batch: an unqualified call can bind to another
source's helper and still compile. Every test source therefore keeps what it declares in a
namespace that no other test source opens, and undefines the macros it defines. Sources
without tests that define what a test header declares may share the header's namespace.

Usage: check_test_scopes.py <file listing the test sources, one path a line>
Names each source that breaks the rule and fails; prints one line and passes otherwise.
"""
import re
import sys

# At file scope besides namespaces: explicit specialisations of another namespace's templates
# (they must stand there, and no call binds to them), the global allocation operators a
# counting test replaces, and a fuzz harness's entry, whose names its harness name makes unique.
ALLOWED_AT_FILE_SCOPE = re.compile(
    r'template\s*<\s*>\s*(struct|class)\s+\w+(::\w+)+\s*<'
    r'|(\[\[\w+\]\]\s*)?void\s*\*?\s*operator\s+(new|delete)\b'
    r'|QN_FUZZ_TARGET\s*\(\w+\)$')


# Comments and literals, and numbers with digit separators, whose quotes start no literal.
LEXEME = re.compile(r"""
    (?P<line_comment>//[^\n]*)
  | (?P<block_comment>/\*.*?(\*/|\Z))
  | (?P<raw>R"(?P<delimiter>[^(\s]{0,16})\(.*?\)(?P=delimiter)")
  | (?P<string>"(\\.|[^"\\\n])*"?)
  | (?P<char>'(\\.|[^'\\\n])*'?)
  | (?P<number>\b[0-9][0-9A-Za-z_]*('[0-9A-Za-z_]+)+)
""", re.S | re.X)


def _blanked(match):
    kind = match.lastgroup
    text = match.group(0)
    if kind == 'number':
        return text
    if kind == 'line_comment':
        return ''
    breaks = '\n' * text.count('\n')
    if kind == 'block_comment':
        return breaks
    return '""' + breaks


def strip_comments_and_literals(text):
    """The text with comments and the contents of literals blanked, line breaks kept."""
    return LEXEME.sub(_blanked, text)


def file_scope(text):
    """What stands at file scope: ('pp', line, text), ('namespace', open line, close line,
    name) and ('decl', line, text)."""
    items = []
    stack = []  # 'ns' or 'block' per open brace
    head = ''
    head_line = 0
    for number, line in enumerate(strip_comments_and_literals(text).split('\n'), 1):
        stripped = line.strip()
        if stripped.startswith('#'):
            if not stack:
                items.append(('pp', number, stripped))
            continue
        at_namespace_scope = not stack or stack[-1][0] == 'ns'
        for ch in line:
            if ch == '{':
                if at_namespace_scope:
                    named = re.fullmatch(r'(?:inline\s+)?namespace\s*([\w:]*)', head.strip())
                    if named:
                        stack.append(('ns', len(items) if not stack else None))
                        if len(stack) == 1:
                            items.append(['namespace', head_line or number, None, named.group(1)])
                    else:
                        if not stack and head.strip():
                            items.append(('decl', head_line or number, head.strip()))
                        stack.append(('block', None))
                    head, head_line = '', 0
                else:
                    stack.append(('block', None))
            elif ch == '}':
                if stack:
                    kind, index = stack.pop()
                    if kind == 'ns' and index is not None:
                        items[index][2] = number
                head, head_line = '', 0
            elif ch == ';' and at_namespace_scope:
                if not stack and head.strip():
                    items.append(('decl', head_line or number, head.strip()))
                head, head_line = '', 0
            elif at_namespace_scope:
                if not head.strip() and not ch.isspace():
                    head_line = number
                head += ch
            at_namespace_scope = not stack or stack[-1][0] == 'ns'
        if at_namespace_scope:
            head += ' '
    return [tuple(item) for item in items]


TEST_MACRO = re.compile(r'^\s*(TEST|TEST_F|TEST_P|TYPED_TEST|QN_FUZZ_TARGET)\s*\(', re.M)


def problems_of(path, text, owners):
    found = []
    namespaces = set()
    for item in file_scope(text):
        if item[0] == 'decl' and not ALLOWED_AT_FILE_SCOPE.match(item[2]):
            found.append(f'{path}:{item[1]}: at file scope, outside the source\'s namespace: {item[2][:60]}')
        elif item[0] == 'namespace':
            if not item[3]:
                found.append(f'{path}:{item[1]}: an anonymous namespace at file scope is shared by the batch; name it after the file')
            else:
                namespaces.add(item[3])
    has_tests = bool(TEST_MACRO.search(text))
    for name in sorted(namespaces):
        owners.setdefault(name, []).append((path, has_tests))
    code = strip_comments_and_literals(text)
    for name in sorted(set(re.findall(r'^\s*#\s*define\s+(\w+)', code, re.M))):
        if not re.search(rf'^\s*#\s*undef\s+{name}\b', code, re.M):
            found.append(f'{path}: macro {name} is defined and never undefined')
    return found


def problems(sources):
    """What breaks the rule in the given test sources, each naming its source."""
    owners = {}
    found = []
    for path in sources:
        with open(path, encoding='utf-8') as f:
            found += problems_of(path, f.read(), owners)
    for name, opened in sorted(owners.items()):
        if len(opened) > 1 and any(has_tests for _, has_tests in opened):
            paths = [path for path, _ in opened]
            found.append(f'namespace {name} is opened by {len(paths)} test sources: ' + ', '.join(paths))
    return found


def main():
    sources = [line.strip() for line in open(sys.argv[1]) if line.strip()]
    found = problems(sources)
    if found:
        print('\n'.join(found))
        print(f'{len(found)} test-source scope problems (cmake/check_test_scopes.py)')
        return 1
    print(f'{len(sources)} test sources, each in a namespace of its own')
    return 0


if __name__ == '__main__':
    sys.exit(main())
