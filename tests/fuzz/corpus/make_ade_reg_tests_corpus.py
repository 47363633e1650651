#!/usr/bin/env python3
"""Writes the starting inputs of fuzz_ade_reg_tests: register test files, each showing the fuzzer
one shape it could not easily find by itself. Run once from any folder; the files land in
corpus/ade_reg_tests/.
"""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ade_reg_tests")

HEAD = '<?xml version="1.0" ?>\n<ADE>\n    <!--ADE Registers test info: normal values and scopes.-->\n    <Registers>\n'
TAIL = "    </Registers>\n</ADE>\n"


def entry(name, index, t, st, d, sd):
    return '        <%s index="%s" NormalValueT="%s" ScopeT="%s" NormalValueD="%s" ScopeD="%s" />\n' % (
        name, index, t, st, d, sd)


def document(*entries):
    return (HEAD + "".join(entries) + TAIL).encode()


STARTING_INPUTS = {
    # the layout the program writes, with integer and exponent values
    "written.xml": document(entry("GAIN", 35, 1, 0, 1, 0), entry("AWATTOS", 57, -5, 30, -15, 30),
                            entry("AIRMSLSB", 135, "6.2e-06", "2e-07", "6.2e-06", "2e-07"),
                            entry("REG0", 0, 0, 0, 0, 0)),
    # an empty list, a list opened by a comment, no Registers at all
    "empty_registers.xml": document(),
    "comment_first.xml": (HEAD + "        <!--x-->\n" + entry("GAIN", 35, 1, 0, 1, 0) + TAIL).encode(),
    "no_registers.xml": b'<?xml version="1.0" ?><ADE><!--c--></ADE>',
    # numbers at the edges: a missing attribute, signs, spaces, huge and tiny values, a wide index
    "edges.xml": document('        <A index="1" NormalValueT="1" ScopeT="2" NormalValueD="3" />\n',
                          entry("B", " +7 ", "-0", "1e308", "2.22507e-308", "4.94066e-324"),
                          entry("C", "2147483647", "1e-5", "nan", "inf", "0x10"),
                          entry("D", "-2147483648", "123456789", "0.1", "1e+300", "-1e-300")),
    # entities, character references and a text node between entries
    "entities.xml": document('        <E index="&#51;&#53;" NormalValueT="1&#46;5" ScopeT="0" NormalValueD="1" ScopeD="0" />text\n',
                             entry("F", 36, 1, 0, 1, 0)),
    # another root name, and a document that stops in the middle of an element
    "other_root.xml": b'<Tables><Registers><X index="5" NormalValueT="1" ScopeT="0" NormalValueD="1" ScopeD="0"/></Registers></Tables>',
    "cut.xml": document(entry("GAIN", 35, 1, 0, 1, 0))[:120],
}

os.makedirs(HERE, exist_ok=True)
for name, data in STARTING_INPUTS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
