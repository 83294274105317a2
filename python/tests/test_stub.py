"""dusk.pyi against the module: the same names, the same parameters (names,
kinds, defaults) as pybind11's signatures give them, and the same
docstrings."""
import ast
import pathlib

import pytest

import dusk

STUB = ast.parse((pathlib.Path(__file__).resolve().parents[1] / "dusk.pyi").read_text())
DUNDERS = {"__init__", "__contains__", "__len__"}


def public(names):
    return {n for n in names if not n.startswith("_") or n in DUNDERS}


def words(text):
    return " ".join((text or "").split())


def stub_classes():
    return {node.name: node for node in STUB.body if isinstance(node, ast.ClassDef)}


def stub_functions(body):
    """Name -> the FunctionDef nodes of that name (a property and its setter)."""
    found = {}
    for node in body:
        if isinstance(node, ast.FunctionDef):
            found.setdefault(node.name, []).append(node)
    return found


def split_top(text):
    """Splits at the commas outside brackets and quotes."""
    parts, depth, quote, start = [], 0, None, 0
    for i, c in enumerate(text):
        if quote:
            quote = None if c == quote else quote
        elif c in "'\"":
            quote = c
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i].strip())
            start = i + 1
    tail = text[start:].strip()
    return parts + [tail] if tail else parts


def module_parameters(obj):
    """(name, keyword-only, default) of pybind11's signature line."""
    line = obj.__doc__.split("\n")[0]
    inside = line[line.index("(") + 1:line.rindex(") -> ")]
    params, kw_only = [], False
    for part in split_top(inside):
        if part == "*":
            kw_only = True
            continue
        name, _, rest = part.partition(":")
        if name == "self":
            continue
        default = rest.split(" = ", 1)[1] if " = " in rest else None
        params.append((name, kw_only, default))
    return params


def stub_parameters(node):
    a = node.args
    positional = [p for p in a.posonlyargs + a.args if p.arg != "self"]
    defaults = [None] * (len(positional) - len(a.defaults)) + [ast.unparse(d) for d in a.defaults]
    params = [(p.arg, False, d) for p, d in zip(positional, defaults)]
    params += [(p.arg, True, None if d is None else ast.unparse(d))
               for p, d in zip(a.kwonlyargs, a.kw_defaults)]
    return params


def module_doc(obj):
    """The docstring after pybind11's signature line."""
    return words(obj.__doc__.split("\n", 1)[1] if "\n" in obj.__doc__ else "")


def test_module_names_and_docstring():
    names = {n.name for n in STUB.body if isinstance(n, (ast.ClassDef, ast.FunctionDef))}
    annotated = {n.target.id for n in STUB.body if isinstance(n, ast.AnnAssign)}
    assert public(names) == public(vars(dusk))
    assert "__version__" in annotated and isinstance(dusk.__version__, str)
    assert words(ast.get_docstring(STUB)) == words(dusk.__doc__)


@pytest.mark.parametrize("name", sorted(stub_classes()))
def test_class_members_and_docstrings(name):
    node, cls = stub_classes()[name], getattr(dusk, name)
    assert words(ast.get_docstring(node)) == words(cls.__doc__)
    bases = [ast.unparse(b) for b in node.bases]
    if issubclass(cls, Exception):
        assert bases == [cls.__bases__[0].__name__]
        return
    members = stub_functions(node.body)
    own = {n for n in public(vars(cls)) if not (n == "__init__" and name == "BatchItem")}
    assert set(members) == own
    for member, nodes in members.items():
        obj = vars(cls)[member]
        decorators = {ast.unparse(d) for d in nodes[0].decorator_list}
        assert words(ast.get_docstring(nodes[0])) == (
            words(obj.__doc__) if isinstance(obj, property) else module_doc(getattr(cls, member)))
        if isinstance(obj, property):
            assert decorators == {"property"}, member
            assert (len(nodes) == 2) == (obj.fset is not None), member
            continue
        assert ("staticmethod" in decorators) == isinstance(obj, staticmethod), member
        assert stub_parameters(nodes[0]) == module_parameters(getattr(cls, member)), member


@pytest.mark.parametrize("name", sorted(stub_functions(STUB.body)))
def test_function_signatures_and_docstrings(name):
    (node,) = stub_functions(STUB.body)[name]
    obj = getattr(dusk, name)
    assert stub_parameters(node) == module_parameters(obj)
    assert words(ast.get_docstring(node)) == module_doc(obj)


def test_the_checks_see_a_difference():
    # A parameter renamed or made positional must show.
    node = ast.parse("def blt(self, src, x=0, y=0, *, src_rect=None, size=None, clip=None): ...")
    good = stub_parameters(node.body[0])
    assert good == module_parameters(dusk.Surface.blt)
    bad = ast.parse("def blt(self, src, x=0, y=0, src_rect=None, *, size=None, clip=None): ...")
    assert stub_parameters(bad.body[0]) != good
