#!/usr/bin/env python3
"""Turns the contract of an outside SOAP service, a data file, into C++ for the SOAP runtime.

Usage: gera_contrato.py CONTRACT OUTDIR [PARTS]   writes the C++ into OUTDIR/FOLDER/
       gera_contrato.py --files CONTRACT [PARTS]  names the files it would write, one a line,
                                                  from OUTDIR (for the build)
Fails (exit 1, a message naming the line) on a contract that does not hold together.

The contract file: one statement a line, "#" starts a comment line, indented lines belong to
the statement above them.
  setting KEY VALUE           classes  the C++ the contract becomes (below): accessors | fields
                              cpp      the C++ namespace (accessors: the root of one namespace
                                       per contract namespace)
                              folder   the folder the files are written to and included from
                              service  the service's namespace URI
                              accessors only: base (the URI the contract namespaces follow),
                                arrays and message (the URIs of @arrays and @message), results
                                (the KEY of the operations' result elements)
                              fields only: unit (the name of the header and source written)
  namespace KEY NAME          (accessors) a contract namespace: base followed by NAME; KEY
                              names it in type references
  enum KEY:NAME               (accessors) an enumeration; its values follow on "values" lines,
    values VALUE...           in ordinal order
  array REF ELEMENT [ITEM] [UNIT=TYPENAME ...] [xml=NAME]
                              an array of ELEMENT. accessors: its items are named ITEM ("-":
                              one base64 element); UNIT=TYPENAME where a unit numbers the name.
                              fields: no ITEM; xml=NAME its external name, where two types of
                              the service description share NAME
  type REF [xml=NAME] [extends=REF]
                              a complex type; its fields follow, one a line, in wire order.
                              fields: xml=NAME as for an array; extends=REF a class that adds
                              nothing to REF (no fields)
    FIELD TYPE OCCURS [items=NAME]
                              OCCURS: opt (optional), optnil (optional, nillable), nil
                              (nillable), ref (an element referenced from another schema), req
                              (required). fields: items=NAME registers NAME as the item name
                              of the array field (accessors: every array field's items are
                              registered under its array's ITEM)
  port NAME UNIT GUID ACTION [STYLE] [ops=PORT]
                              a port: UNIT the unit that registers it (accessors; "-" in
                              fields), GUID its interface id ("-": none), ACTION its SOAPAction
                              after the service namespace (%operationName%: the operation's
                              name; "-": none), STYLE document (the default) or rpc; its
                              operations follow in declaration order, or are those of an
                              earlier PORT
    op NAME RESULT            RESULT "-": none (fields); then its parameters in order:
      param NAME TYPE [REG]   (accessors) REG: how the parameter is registered: "nil"
                              (nillable), "ns=KEY" (the content's namespace), "items=X" (array
                              item name); no REG: not registered
  alias UNIT KEY:NAME TYPENAME
                              (accessors) the name a unit gives an enumeration whose XML name it
                              already uses for a complex type
  names XML KEY...            (accessors) the order in which a unit numbers the classes of one
                              XML name
TYPE is a schema type (string int long short unsignedByte boolean double decimal dateTime
anyType, and in fields xml, a parsed document) or the REF of a type of the file. A REF is
KEY:NAME in accessors (@arrays and @message name the arrays and message namespaces), the bare
NAME in fields.

classes accessors (the transport service: several ports sharing one contract) writes into
FOLDER/:
  Descritores.h       one C++ namespace per XML namespace: the classes declared, an enum class
                      per enumeration, a storage alias per array type, every descriptor
  Contrato.h          the classes: a data class (the XML name numbered in its unit) and its
                      element subclass per complex type, private fields behind a getter and a
                      setter, <Field>_Specified for an optional one
  Contrato_N.cpp      the descriptors, accessors and special members, in PARTS files that
                      compile side by side (N from 0)
  Portas.h, Portas.cpp  the ports: interface descriptors and one typed call per operation
  Registro.h, Registro.cpp  each unit's registrations, as tables walked by one loop
A unit holds what its port's messages reach; a type's classes are registered under the XML name
followed by a number that makes the name unique in the unit (the data class always, the element
class when the bare name is taken).

classes fields (an outside service's interfaces as a WSDL import declares them) writes
FOLDER/UNIT.h and FOLDER/UNIT.cpp: one class per type with public fields F<Field>, and for an
optional one Set<Field> (stores and marks) and Is<Field>Stored; its descriptor kClassInfo; the
arrays as vectors of owned objects with their descriptors <Array>Info; each port's interface
descriptor under the port's name; Registra(), which registers the ports and every type.
"""
import collections
import os
import re
import sys

PRIMITIVES = {
    # schema type: (runtime descriptor, C++ storage, parameter form)
    'string': ('::orv::soap::xsString', 'std::string', 'const std::string&'),
    'int': ('::orv::soap::xsInt', 'std::int32_t', 'std::int32_t'),
    'long': ('::orv::soap::xsLong', 'std::int64_t', 'std::int64_t'),
    'short': ('::orv::soap::xsShort', 'std::int16_t', 'std::int16_t'),
    'unsignedByte': ('::orv::soap::xsUnsignedByte', 'std::uint8_t', 'std::uint8_t'),
    'boolean': ('::orv::soap::xsBoolean', 'bool', 'bool'),
    'double': ('::orv::soap::xsDouble', 'double', 'double'),
    'decimal': ('::orv::soap::xsDecimal', 'std::unique_ptr<::orv::soap::TXSDecimal>',
                'const std::unique_ptr<::orv::soap::TXSDecimal>&'),
    'dateTime': ('::orv::soap::xsDateTime', 'std::unique_ptr<::orv::soap::TXSDateTime>',
                 'const std::unique_ptr<::orv::soap::TXSDateTime>&'),
    'anyType': ('::orv::soap::xsAnyType', '::orv::rtl::Variant', 'const ::orv::rtl::Variant&'),
    'xml': ('kDocumentoXML', 'std::string', 'const std::string&'),
}
NUMBERS = ('int', 'long', 'short', 'unsignedByte', 'double')
OCCURS = {'opt': 1, 'optnil': 5, 'nil': 4, 'ref': 128, 'req': 0}
SETTINGS = {
    'accessors': ('classes', 'cpp', 'folder', 'service', 'base', 'arrays', 'message', 'results'),
    'fields': ('classes', 'cpp', 'folder', 'service', 'unit'),
}
# The statements of each form; the other statements do not stand in it.
STATEMENTS = {
    'accessors': {'setting', 'namespace', 'names', 'enum', 'values', 'alias', 'array', 'type', 'port',
                  'op', 'param'},
    'fields': {'setting', 'array', 'type', 'port', 'op', 'param'},
}
CPP_KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue
co_await co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
nullptr operator or or_eq private protected public register reinterpret_cast requires return short
signed sizeof static static_assert static_cast struct switch template this thread_local throw true
try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq'''.split())


class ContractError(Exception):
    pass


# ---------------------------------------------------------------------------- reading

class Contract:
    def __init__(self, path):
        self.path = path
        self.settings = {}
        self.namespaces = collections.OrderedDict()  # key -> name after the base
        self.enums = collections.OrderedDict()       # ref -> [values]
        self.arrays = collections.OrderedDict()      # ref -> dict(elem, item, names{unit: name}, xml)
        self.types = collections.OrderedDict()       # ref -> [(field, typeref, occurs)]
        self.type_attrs = {}                         # ref -> dict(xml, extends)
        self.items = {}                              # (ref, field) -> item name (fields)
        self.ports = []                              # dict(name, unit, guid, action, style, ops)
        self.aliases = {}                            # (unit, ref) -> name
        self.namesakes = {}                          # xml name -> [ns keys in numbering order]

    @property
    def form(self):
        return self.settings['classes']

    @property
    def root(self):
        return '::' + self.settings['cpp']

    @property
    def folder(self):
        return self.settings['folder']

    @property
    def note(self):
        here = os.path.dirname(os.path.abspath(__file__))
        source = os.path.relpath(os.path.abspath(self.path), os.path.dirname(here))
        return f'// Generated by scripts/gera_contrato.py from {source}: do not edit.'

    def kind(self, ref):
        if ref in PRIMITIVES:
            return 'primitive'
        if ref in self.types:
            return 'class'
        if ref in self.enums:
            return 'enum'
        if ref in self.arrays:
            return 'array'
        return None


def attributes(words, allowed):
    """The KEY=VALUE words as a dict; a key that is not allowed stops the reading."""
    out = {}
    for x in words:
        key, _, value = x.partition('=')
        if key not in allowed:
            raise ContractError(f'{key}= does not stand here')
        out[key] = value
    return out


def read_contract(path):
    c = Contract(path)
    current = None       # the list the indented lines of the block fill
    current_type = None  # the type whose fields they are
    where = {}
    statements = set().union(*STATEMENTS.values())
    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.lstrip().startswith('#'):
                continue
            w = line.split()
            at = f'{path}:{n}'
            try:
                if not c.settings:
                    if w[:2] != ['setting', 'classes'] or len(w) != 3 or w[2] not in SETTINGS:
                        raise ContractError('a contract begins with "setting classes accessors" or '
                                            '"setting classes fields"')
                elif w[0] in statements and w[0] not in STATEMENTS[c.form]:
                    raise ContractError(f'"{w[0]}" does not stand in a contract of classes {c.form}')
                if w[0] == 'setting':
                    if w[1] not in SETTINGS[c.settings.get('classes', w[2])] or (w[1] == 'classes' and c.settings):
                        raise ContractError(f'setting {w[1]} does not stand here')
                    c.settings[w[1]] = w[2]
                elif w[0] == 'namespace':
                    c.namespaces[w[1]] = w[2]
                elif w[0] == 'names':
                    c.namesakes[w[1]] = w[2:]
                elif w[0] == 'enum':
                    current, current_type = c.enums.setdefault(w[1], []), None
                    where[w[1]] = at
                elif w[0] == 'values':
                    current.extend(w[1:])
                elif w[0] == 'alias':
                    c.aliases[(w[1], w[2])] = w[3]
                elif w[0] == 'array':
                    positional = [x for x in w[3:] if '=' not in x]
                    named = [x for x in w[3:] if '=' in x]
                    if c.form == 'accessors':
                        if len(positional) != 1:
                            raise ContractError('an array names its items')
                        item = None if positional[0] == '-' else positional[0]
                        c.arrays[w[1]] = dict(elem=w[2], item=item, names=dict(x.split('=') for x in named),
                                              xml=None)
                    else:
                        if positional:
                            raise ContractError('the fields name the items of an array (items=)')
                        c.arrays[w[1]] = dict(elem=w[2], item=None, names={},
                                              xml=attributes(named, {'xml'}).get('xml'))
                    where[w[1]] = at
                elif w[0] == 'type':
                    if w[1] in c.types:
                        raise ContractError(f'type {w[1]} given twice')
                    c.type_attrs[w[1]] = attributes(w[2:], {'xml', 'extends'} if c.form == 'fields' else set())
                    current, current_type = c.types.setdefault(w[1], []), w[1]
                    where[w[1]] = at
                elif w[0] == 'port':
                    styles = [x for x in w[5:] if '=' not in x] or ['document']
                    if len(styles) != 1 or styles[0] not in ('document', 'rpc'):
                        raise ContractError('a port\'s style is document or rpc')
                    like = attributes([x for x in w[5:] if '=' in x], {'ops'}).get('ops')
                    earlier = {p['name']: p['ops'] for p in c.ports}
                    if like is not None and like not in earlier:
                        raise ContractError(f'port {like} is not declared above')
                    ops = [] if like is None else earlier[like]

                    def given(x):
                        return '' if x == '-' else x
                    c.ports.append(dict(name=w[1], unit=given(w[2]), guid=given(w[3]), action=given(w[4]),
                                        style=styles[0], ops=ops, like=like))
                    current, current_type = None, None
                elif w[0] == 'op':
                    if c.ports[-1]['like']:
                        raise ContractError(f'the operations of {c.ports[-1]["name"]} are those of {c.ports[-1]["like"]}')
                    c.ports[-1]['ops'].append(dict(name=w[1], result=None if w[2] == '-' else w[2], params=[]))
                elif w[0] == 'param':
                    if c.form == 'fields' and len(w) > 3:
                        raise ContractError('no parameter is registered in a contract of classes fields')
                    reg = dict(x.split('=') if '=' in x else (x, True) for x in w[3:])
                    c.ports[-1]['ops'][-1]['params'].append(dict(name=w[1], type=w[2], reg=reg))
                elif line.startswith('  ') and current_type is not None and len(w) in (3, 4) and w[2] in OCCURS:
                    if len(w) == 4:
                        items = attributes(w[3:], {'items'} if c.form == 'fields' else set())
                        c.items[(current_type, w[0])] = items['items']
                    current.append((w[0], w[1], w[2]))
                else:
                    raise ContractError('line not understood')
            except (ContractError, IndexError, ValueError, KeyError, AttributeError) as e:
                raise ContractError(f'{at}: {e}: {line.strip()}')
    if not c.settings:
        raise ContractError(f'{path}: no setting "classes"')
    check(c, where)
    return c


def split_ref(ref):
    key, _, name = ref.rpartition(':')
    return key, name


def check(c, where):
    for k in SETTINGS[c.form]:
        if k not in c.settings:
            raise ContractError(f'setting {k} is missing')
    known = set(c.namespaces) | {'@arrays', '@message'} if c.form == 'accessors' else {''}
    if c.form == 'accessors' and c.settings['results'] not in c.namespaces:
        raise ContractError(f'setting results: namespace {c.settings["results"]} is not declared')

    def need(ref, ctx):
        if ref == 'xml' and c.form != 'fields':
            raise ContractError(f'{ctx}: type xml stands only in a contract of classes fields')
        if ref == 'byte' or ref in PRIMITIVES:
            return
        key, name = split_ref(ref)
        if key not in known:
            raise ContractError(f'{ctx}: namespace {key} of {ref} is not declared')
        if c.kind(ref) is None:
            raise ContractError(f'{ctx}: type {ref} is not defined')

    for ref, fields in c.types.items():
        base = c.type_attrs[ref].get('extends')
        if base is not None:
            if fields:
                raise ContractError(f'{where[ref]}: type {ref} extends {base} and adds fields')
            if c.kind(base) != 'class' or c.type_attrs[base].get('extends'):
                raise ContractError(f'{where[ref]}: type {ref} extends {base}, which is not a type of the file')
        elif not fields:
            raise ContractError(f'{where[ref]}: type {ref} has no fields')
        seen = set()
        for fname, tref, occ in fields:
            need(tref, f'{where[ref]} {fname}')
            if fname in seen:
                raise ContractError(f'{where[ref]}: field {fname} given twice')
            seen.add(fname)
            if (ref, fname) in c.items and c.kind(tref) != 'array':
                raise ContractError(f'{where[ref]}: field {fname} names the items of no array')
    for ref, a in c.arrays.items():
        need(a['elem'], where[ref])
        if c.form == 'fields' and c.kind(a['elem']) != 'class':
            raise ContractError(f'{where[ref]}: an array of classes fields holds objects of a type')
    for ref, values in c.enums.items():
        if len(set(values)) != len(values):
            raise ContractError(f'{where[ref]}: enumeration {ref} repeats a value')
    units = [p['unit'] for p in c.ports]
    if c.form == 'accessors' and ('' in units or len(set(units)) != len(units)):
        raise ContractError('every port has a unit of its own')
    for port in c.ports:
        for op in port['ops']:
            if op['result'] is None:
                if c.form == 'accessors':
                    raise ContractError(f'{port["name"]}.{op["name"]}: an operation has a result')
            else:
                need(op['result'], f'{port["name"]}.{op["name"]}')
            for p in op['params']:
                need(p['type'], f'{port["name"]}.{op["name"]}.{p["name"]}')


# ---------------------------------------------------------------------------- naming

def cpp_namespace(c, key):
    if key == '@arrays':
        return c.root + '::Arrays'
    if key == '@message':
        return c.root + '::Message'
    return c.root + '::' + '::'.join(c.namespaces[key].split('.'))


def full_namespace(c, key):
    if key == '@arrays':
        return c.settings['arrays']
    if key == '@message':
        return c.settings['message']
    return c.settings['base'] + c.namespaces[key]


def identifier(text):
    """A C++ identifier for a wire name: the accented letters of Portuguese in plain ASCII."""
    plain = text.translate(str.maketrans('çÇãÃáÁàâÂéÉêÊíÍóÓôÔõÕúÚü', 'cCaAaAaaAeEeEiIoOoOoOuUu'))
    if not re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*', plain) or plain in CPP_KEYWORDS:
        raise ContractError(f'no C++ identifier for {text!r}')
    return plain


def data_class(c, ref):
    key, name = split_ref(ref)
    return f'{cpp_namespace(c, key)}::{name}2'


def element_class(c, ref):
    key, name = split_ref(ref)
    return f'{cpp_namespace(c, key)}::{name}'


def descriptor(c, ref):
    """The runtime descriptor (an lvalue) of a type reference."""
    if ref in PRIMITIVES:
        return PRIMITIVES[ref][0]
    if c.kind(ref) == 'class':
        return f'{data_class(c, ref)}Info'
    return f'{element_class(c, ref)}Info'


def storage(c, ref):
    """The C++ type that holds a value of a type reference."""
    if ref in PRIMITIVES:
        return PRIMITIVES[ref][1]
    if c.kind(ref) == 'class':
        return f'std::unique_ptr<{data_class(c, ref)}>'
    return element_class(c, ref)  # an enum class or an array's alias, under the XML name


def array_storage(c, ref):
    a = c.arrays[ref]
    if a['elem'] == 'byte':
        return 'std::vector<std::uint8_t>'
    return f'std::vector<{storage(c, a["elem"])}>'


def owns_objects(c, tref):
    """Whether a field of this type holds objects that its owner frees."""
    if tref in ('decimal', 'dateTime'):
        return True
    kind = c.kind(tref)
    if kind == 'class':
        return True
    if kind == 'array':
        return c.kind(c.arrays[tref]['elem']) == 'class'
    return False


def check_names(c):
    """Every C++ namespace holds each name once, and no member clashes with its class."""
    members = collections.defaultdict(set)
    children = collections.defaultdict(set)
    for key in list(c.namespaces) + ['@arrays', '@message']:
        parts = cpp_namespace(c, key).split('::')
        for i in range(3, len(parts)):
            children['::'.join(parts[:i])].add(parts[i])

    def add(key, name):
        ns = cpp_namespace(c, key)
        if name in members[ns]:
            raise ContractError(f'{name} stands twice in C++ namespace {ns}')
        members[ns].add(name)

    for ref, fields in c.types.items():
        key, name = split_ref(ref)
        identifier(name)
        add(key, name)
        add(key, name + '2')
        add(key, 'Ref' + name)
        add(key, name + '2Info')
        add(key, name + 'Info')
        own = {name + '2', 'GetClassInfo', 'Campos'}
        for fname, _, _ in fields:
            ident = identifier(fname)
            for m in (ident, 'Set' + ident, ident + '_Specified', 'F' + ident, 'F' + ident + '_Specified'):
                if m in own:
                    raise ContractError(f'member {m} of {ref} clashes')
                own.add(m)
    for ref, values in c.enums.items():
        key, name = split_ref(ref)
        add(key, name)
        add(key, name + 'Info')
        add(key, 'Ref' + name)
        idents = [identifier(v) for v in values]
        if len(set(idents)) != len(idents):
            raise ContractError(f'two values of {ref} make one identifier')
    for ref in c.arrays:
        key, name = split_ref(ref)
        add(key, name)
        add(key, name + 'Info')
        add(key, 'Ref' + name)
    for ns, names in members.items():
        clash = names & children[ns]
        if clash:
            raise ContractError(f'{ns} holds {sorted(clash)} both as a name and a namespace')


# ---------------------------------------------------------------------------- units

def unit_closure(c, port):
    """The types that a port's messages reach, in the order of the contract file."""
    reached = set()

    def visit(ref):
        if ref in PRIMITIVES or ref == 'byte' or ref in reached:
            return
        reached.add(ref)
        if ref in c.types:
            for _, tref, _ in c.types[ref]:
                visit(tref)
        elif ref in c.arrays:
            visit(c.arrays[ref]['elem'])

    for op in port['ops']:
        for p in op['params']:
            visit(p['type'])
        visit(op['result'])
    return ([r for r in c.types if r in reached], [r for r in c.arrays if r in reached],
            [r for r in c.enums if r in reached])


def unit_class_names(c, unit, classes):
    """The names a unit gives its classes: (data class, element subclass) per type. Classes of
    one XML name are taken in the order the contract's "names" line gives (else file order);
    element subclasses get the bare name while it is free, then the name followed by the next
    free number from 2; data classes always get the name followed by the next free number."""
    taken = {name for (u, _), name in c.aliases.items() if u == unit}
    groups = collections.OrderedDict()
    for ref in classes:
        groups.setdefault(split_ref(ref)[1], []).append(ref)
    out = {}
    for xml, refs in groups.items():
        order = c.namesakes.get(xml)
        if order:
            rank = {k: i for i, k in enumerate(order)}
            refs = sorted(refs, key=lambda r: rank.get(split_ref(r)[0], len(rank)))

        def next_free():
            k = 2
            while f'{xml}{k}' in taken:
                k += 1
            taken.add(f'{xml}{k}')
            return f'{xml}{k}'

        elements = {}
        for ref in refs:
            if xml not in taken:
                taken.add(xml)
                elements[ref] = xml
            else:
                elements[ref] = next_free()
        for ref in refs:
            out[ref] = (next_free(), elements[ref])
    return out


# ---------------------------------------------------------------------------- writing

def cstr(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


class Writer:
    def __init__(self):
        self.lines = []
        self.ns = None

    def __call__(self, text=''):
        self.lines.append(text)

    def enter(self, ns):
        """Switches the C++ namespace the next lines stand in (None: the global one)."""
        if ns == self.ns:
            return
        if self.ns:
            self(f'}}  // namespace {self.ns[2:]}')
            self()
        if ns:
            if self.lines and self.lines[-1]:
                self()
            self(f'namespace {ns[2:]} {{')
        self.ns = ns

    def text(self):
        self.enter(None)
        return '\n'.join(self.lines) + '\n'


HEADER_NOTE = '// Generated by scripts/gera_contrato.py from transport/contrato.txt: do not edit.\n'


def ref_function(c, ref):
    """The function that makes the runtime's reference to a field of this (non-primitive) type:
    one per class, array and enumeration, defined once, so that no other unit instantiates the
    runtime's reference templates for it again."""
    key, name = split_ref(ref)
    return f'{cpp_namespace(c, key)}::Ref{name}'


def value_ref(c, ref, expr):
    if ref in PRIMITIVES:
        return f'::orv::soap::Ref({expr})'
    return f'{ref_function(c, ref)}({expr})'


def parts_of(c, parts):
    """The classes in `parts` groups of about the same number of fields, in file order."""
    total = sum(len(f) + 8 for f in c.types.values())
    out, current, size = [], [], 0
    for ref, fields in c.types.items():
        current.append(ref)
        size += len(fields) + 8
        if size >= total * (len(out) + 1) / parts and len(out) < parts - 1:
            out.append(current)
            current = []
    out.append(current)
    return out


def namespaces_with_types(c):
    by_ns = collections.OrderedDict()
    for key in list(c.namespaces) + ['@arrays', '@message']:
        by_ns[key] = ([r for r in c.types if split_ref(r)[0] == key],
                      [r for r in c.enums if split_ref(r)[0] == key],
                      [r for r in c.arrays if split_ref(r)[0] == key])
    return by_ns


def write_descriptors_header(c):
    """What naming a type takes, without its class definition: the classes declared, the
    enumerations, the arrays' storage, every descriptor and Ref function."""
    w = Writer()
    w('#pragma once')
    w(c.note)
    w('// The service\'s contract as far as naming its types goes: the classes declared')
    w(f'// ({c.folder}/Contrato.h defines them), the enumerations (enum classes whose values are the')
    w('// wire names, accented letters in plain ASCII), the arrays (std::vector of the element\'s')
    w('// storage), each type\'s descriptor <Type>Info, and Ref<Type>, the runtime\'s reference to')
    w('// a value of that type.')
    w()
    w('#include <cstdint>')
    w('#include <memory>')
    w('#include <string>')
    w('#include <vector>')
    w()
    w('#include "platform/soap/types.h"')
    by_ns = namespaces_with_types(c)
    for key, (ts, es, _) in by_ns.items():
        if not (ts or es):
            continue
        w.enter(cpp_namespace(c, key))
        for ref in ts:
            name = split_ref(ref)[1]
            w(f'class {name}2;')
            w(f'class {name};')
            w(f'extern const ::orv::soap::ClassInfo {name}2Info;')
            w(f'extern const ::orv::soap::ClassInfo {name}Info;')
            w(f'::orv::soap::ValueRef Ref{name}(std::unique_ptr<{name}2>& slot);')
        for ref in es:
            name = split_ref(ref)[1]
            w(f'enum class {name} : std::int32_t {{ {", ".join(identifier(v) for v in c.enums[ref])} }};')
            w(f'extern const ::orv::soap::EnumInfo {name}Info;')
            w(f'::orv::soap::ValueRef Ref{name}({name}& value);')
    for key, (_, _, arrs) in by_ns.items():
        if not arrs:
            continue
        w.enter(cpp_namespace(c, key))
        for ref in arrs:
            name = split_ref(ref)[1]
            w(f'using {name} = {array_storage(c, ref)};')
            kind = 'TypeInfo' if c.arrays[ref]['elem'] == 'byte' else 'ArrayInfo'
            w(f'extern const ::orv::soap::{kind} {name}Info;')
            if c.arrays[ref]['elem'] != 'byte':
                w(f'::orv::soap::ValueRef Ref{name}({name}& value);')
    return w.text()


def write_header(c):
    w = Writer()
    w('#pragma once')
    w(c.note)
    w('// The service\'s contract as C++ types. Per complex type a data class (the XML')
    w('// name followed by 2) holding the fields, and its element subclass under the bare name;')
    w('// both derive, through the data class, from soap::TRemotable. Per field: a getter named as')
    w('// the field, a setter Set<Field> that stores the value and, for an optional field, sets its')
    w('// presence flag (<Field>_Specified), which alone decides whether the field is sent; reading')
    w('// a reply sets the flag of every field it carries. An object owns what its fields hold, and')
    w('// a setter frees what the field held before. The enumerations, arrays and descriptors:')
    w(f'// {c.folder}/Descritores.h.')
    w()
    w('#include "platform/soap/soap.h"')
    w(f'#include "{c.folder}/Descritores.h"')
    for key, (ts, _, _) in namespaces_with_types(c).items():
        if not ts:
            continue
        w.enter(cpp_namespace(c, key))
        for ref in ts:
            name = split_ref(ref)[1]
            w()
            w(f'class {name}2 : public ::orv::soap::TRemotable {{')
            w(' public:')
            w(f'  {name}2();')
            w(f'  ~{name}2() override;')
            w('  const ::orv::soap::ClassInfo& GetClassInfo() const override;')
            for fname, tref, occ in c.types[ref]:
                ident = identifier(fname)
                st = storage(c, tref)
                kind = c.kind(tref)
                if kind == 'enum' or tref in NUMBERS or tref == 'boolean':
                    w(f'  {st} {ident}() const {{ return F{ident}; }}')
                else:
                    w(f'  const {st}& {ident}() const {{ return F{ident}; }}')
                w(f'  void Set{ident}({st} value);')
                if OCCURS[occ] & 1:
                    w(f'  bool {ident}_Specified() const {{ return F{ident}_Specified; }}')
            w('  struct Campos;  // the descriptor\'s accessors')
            w()
            w(' private:')
            for fname, tref, occ in c.types[ref]:
                ident = identifier(fname)
                init = ''
                if tref in NUMBERS:
                    init = ' = 0'
                elif tref == 'boolean':
                    init = ' = false'
                elif c.kind(tref) == 'enum':
                    init = '{}'
                w(f'  {storage(c, tref)} F{ident}{init};')
                if OCCURS[occ] & 1:
                    w(f'  bool F{ident}_Specified = false;')
            w('};')
            w(f'class {name} : public {name}2 {{')
            w(' public:')
            w('  const ::orv::soap::ClassInfo& GetClassInfo() const override;')
            w('};')
    return w.text()


def write_types(c, parts):
    """The descriptors, accessors and special members, in `parts` files. Each class's part also
    makes the runtime's references to its storage (the object and the array of it)."""
    array_of = {a['elem']: r for r, a in c.arrays.items() if c.kind(a['elem']) == 'class'}
    out = []
    for k, chunk in enumerate(parts_of(c, parts)):
        w = Writer()
        w(c.note)
        w(f'#include "{c.folder}/Contrato.h"')
        for ref in chunk:
            key, name = split_ref(ref)
            fields = c.types[ref]
            w.enter(cpp_namespace(c, key))
            w()
            w(f'struct {name}2::Campos {{')
            for fname, tref, occ in fields:
                ident = identifier(fname)
                obj = f'static_cast<{name}2&>(o)'
                w(f'  static ::orv::soap::ValueRef {ident}(::orv::soap::TRemotable& o) {{ return {value_ref(c, tref, obj + ".F" + ident)}; }}')
                if OCCURS[occ] & 1:
                    w(f'  static bool* {ident}_(::orv::soap::TRemotable& o) {{ return &{obj}.F{ident}_Specified; }}')
            w('  static const ::orv::soap::FieldInfo kFields[];')
            w('};')
            w(f'constinit const ::orv::soap::FieldInfo {name}2::Campos::kFields[] = {{')
            for fname, tref, occ in fields:
                ident = identifier(fname)
                presence = f'&Campos::{ident}_' if OCCURS[occ] & 1 else 'nullptr'
                w(f'    {{{cstr(fname)}, &{descriptor(c, tref)}, {OCCURS[occ]}, &Campos::{ident}, {presence}}},')
            w('};')
            w(f'constinit const ::orv::soap::ClassInfo {name}2Info{{{cstr(name + "2")}, nullptr, {name}2::Campos::kFields,')
            w(f'                                                  ::orv::soap::Create<{name}2>}};')
            w(f'constinit const ::orv::soap::ClassInfo {name}Info{{{cstr(name)}, &{name}2Info, {{}}, ::orv::soap::Create<{name}>}};')
            w(f'const ::orv::soap::ClassInfo& {name}2::GetClassInfo() const {{ return {name}2Info; }}')
            w(f'const ::orv::soap::ClassInfo& {name}::GetClassInfo() const {{ return {name}Info; }}')
            w(f'{name}2::{name}2() = default;')
            owned = [(identifier(f), t) for f, t, _ in fields if owns_objects(c, t)]
            # The arrays of objects first, then the object fields, each in declaration order.
            body = [f'F{i}.clear();' for i, t in owned if c.kind(t) == 'array']
            body += [f'F{i}.reset();' for i, t in owned if c.kind(t) != 'array']
            w(f'{name}2::~{name}2() {{' + ''.join(' ' + b for b in body) + ' }')
            for fname, tref, occ in fields:
                ident = identifier(fname)
                flag = f' F{ident}_Specified = true;' if OCCURS[occ] & 1 else ''
                if tref in ('decimal', 'dateTime') or c.kind(tref) == 'class':
                    store = f'F{ident}.reset(value.release());'  # cheaper to instantiate than =
                elif c.kind(tref) == 'array' or tref == 'string':
                    store = f'F{ident}.swap(value);'
                else:
                    store = f'F{ident} = value;'
                w(f'void {name}2::Set{ident}({storage(c, tref)} value) {{ {store}{flag} }}')
            w(f'::orv::soap::ValueRef Ref{name}(std::unique_ptr<{name}2>& slot) {{ return ::orv::soap::Ref(slot); }}')
            if ref in array_of:
                akey, aname = split_ref(array_of[ref])
                w.enter(cpp_namespace(c, akey))
                w(f'::orv::soap::ValueRef Ref{aname}({aname}& value) {{ return ::orv::soap::Ref(value); }}')
        if k == 0:
            for ref, values in c.enums.items():
                key, name = split_ref(ref)
                w.enter(cpp_namespace(c, key))
                vals = ', '.join(cstr(v) for v in values)
                w(f'constexpr std::string_view k{name}Values[] = {{{vals}}};')
                w(f'constinit const ::orv::soap::EnumInfo {name}Info{{{cstr(name)}, k{name}Values}};')
                w(f'::orv::soap::ValueRef Ref{name}({name}& value) {{ return ::orv::soap::Ref(value); }}')
            for ref, a in c.arrays.items():
                key, name = split_ref(ref)
                w.enter(cpp_namespace(c, key))
                if a['elem'] == 'byte':
                    w(f'constinit const ::orv::soap::TypeInfo {name}Info{{::orv::soap::TypeKind::Base64, {cstr(name)}}};')
                    continue
                w(f'constinit const ::orv::soap::ArrayInfo {name}Info{{{cstr(name)}, {descriptor(c, a["elem"])}}};')
                if c.kind(a['elem']) != 'class':
                    w(f'::orv::soap::ValueRef Ref{name}({name}& value) {{ return ::orv::soap::Ref(value); }}')
        out.append(w.text())
    return out


def param_form(c, ref):
    if ref in PRIMITIVES:
        return PRIMITIVES[ref][2]
    if c.kind(ref) == 'enum':
        return storage(c, ref)
    return f'const {storage(c, ref)}&'


def param_ref(c, ref, ident):
    """The reference to a parameter: the runtime only reads through it."""
    if ref in PRIMITIVES:
        return f'::orv::soap::Ref(const_cast<{PRIMITIVES[ref][1]}&>({ident}))'
    if ref == '@message:StreamBody' or (ref in c.arrays and c.arrays[ref]['elem'] == 'byte'):
        return f'::orv::soap::Ref(const_cast<std::vector<std::uint8_t>&>({ident}))'
    if c.kind(ref) == 'enum':
        return f'{ref_function(c, ref)}({ident})'
    return f'{ref_function(c, ref)}(const_cast<{storage(c, ref)}&>({ident}))'


def write_methods(cpp, port, descriptor_of):
    """A port's operation table k<Port>Methods, with a parameter table per operation that has
    parameters; descriptor_of names a type's descriptor."""
    pname = port['name']
    cpp()
    cpp('namespace {')
    for op in port['ops']:
        if op['params']:
            items = ', '.join(f'{{{cstr(p["name"])}, &{descriptor_of(p["type"])}}}' for p in op['params'])
            cpp(f'constexpr ::orv::soap::ParamInfo k{pname}_{op["name"]}[] = {{{items}}};')
    cpp(f'constexpr ::orv::soap::MethodInfo k{pname}Methods[] = {{')
    for op in port['ops']:
        params = f'k{pname}_{op["name"]}' if op['params'] else '{}'
        result = f'&{descriptor_of(op["result"])}' if op['result'] else 'nullptr'
        cpp(f'    {{{cstr(op["name"])}, {params}, {result}}},')
    cpp('};')
    cpp('}  // namespace')


def write_ports(c):
    h = Writer()
    h('#pragma once')
    h(c.note)
    h('// The ports of the service. Each is an interface descriptor (<Port>Info)')
    h('// and a class with one call per operation, made over a THTTPRIO of that descriptor: the')
    h('// call sends its parameters, reads the answer and hands the caller the result wrapper')
    h('// (null when the answer carries none). Failures as THTTPRIO::Invoke throws them.')
    h()
    h('#include <memory>')
    h()
    h('#include "platform/soap/soap.h"')
    h(f'#include "{c.folder}/Contrato.h"')
    h(f'#include "{c.folder}/Registro.h"')
    cpp = Writer()
    cpp(c.note)
    cpp(f'#include "{c.folder}/Portas.h"')
    cpp()
    cpp('#include <span>')
    h.enter(c.root)
    cpp.enter(c.root)
    for port in c.ports:
        pname = port['name']
        h()
        h(f'class {pname} {{')
        h(' public:')
        h(f'  // rio: a THTTPRIO of {pname}Info that outlives this object (ESOAPError otherwise).')
        h(f'  explicit {pname}(::orv::soap::THTTPRIO& rio);')
        write_methods(cpp, port, lambda ref: descriptor(c, ref))
        cpp(f'constinit const ::orv::soap::InterfaceInfo {pname}Info{{{cstr(pname)}, {cstr(port["guid"])}, k{pname}Methods}};')
        cpp()
        cpp(f'{pname}::{pname}(::orv::soap::THTTPRIO& rio) : rio_(rio) {{')
        cpp(f'  if (&rio.Interface() != &{pname}Info)')
        cpp(f'    throw ::orv::soap::ESOAPError("{pname} needs a THTTPRIO of {pname}, not of " + std::string(rio.Interface().name));')
        cpp('}')
        for op in port['ops']:
            result = f'std::unique_ptr<{data_class(c, op["result"])}>'
            args = ', '.join(f'{param_form(c, p["type"])} {identifier(p["name"])}' for p in op['params'])
            h(f'  {result} {op["name"]}({args});')
            cpp(f'{result} {pname}::{op["name"]}({args}) {{')
            cpp(f'  {result} result;')
            if op['params']:
                refs = ', '.join(param_ref(c, p['type'], identifier(p['name'])) for p in op['params'])
                cpp(f'  const ::orv::soap::ValueRef args[] = {{{refs}}};')
                span = 'std::span<const ::orv::soap::ValueRef>(args)'
            else:
                span = 'std::span<const ::orv::soap::ValueRef>()'
            cpp(f'  rio_.Invoke({cstr(op["name"])}, {span}, {value_ref(c, op["result"], "result")});')
            cpp('  return result;')
            cpp('}')
        h()
        h(' private:')
        h('  ::orv::soap::THTTPRIO& rio_;')
        h('};')
    return h.text(), cpp.text()


def write_registrations_header(c):
    h = Writer()
    h('#pragma once')
    h(c.note)
    h('// Each unit\'s registrations into the given registries, in the order of its initialisation:')
    h('// the port (interface, SOAPAction, invoke options, each operation with its parameters and')
    h('// result), then its types (each data class and element subclass, the arrays, the')
    h('// enumerations, the array item names). Never throws but for want of memory.')
    h()
    h('#include "platform/soap/registry.h"')
    h.enter(c.root)
    for unit in [p['unit'] for p in c.ports]:
        h(f'void Registra{unit}(::orv::soap::InvokableRegistry& inv, ::orv::soap::RemotableTypeRegistry& types);')
    for port in c.ports:
        h(f'extern const ::orv::soap::InterfaceInfo {port["name"]}Info;')
    return h.text()


def write_registrations(c):
    w = Writer()
    w(c.note)
    w(f'#include "{c.folder}/Registro.h"')
    w()
    w('#include <cstdint>')
    w('#include <string>')
    w('#include <string_view>')
    w()
    w(f'#include "{c.folder}/Descritores.h"')
    w()
    w.enter(c.root)
    w('namespace {')
    w()
    w('struct Metodo {')
    w('  std::string_view nome, opcoes;')
    w('};')
    w('struct Parametro {')
    w('  std::string_view metodo, nome, opcoes;')
    w('  std::uint32_t flags;')
    w('};')
    w('struct Classe {')
    w('  const ::orv::soap::ClassInfo* classe;')
    w('  std::string_view ns, nome, externo;')
    w('};')
    w('struct Info {')
    w('  const ::orv::soap::TypeInfo* tipo;')
    w('  std::string_view ns, nome, externo;')
    w('};')
    w('struct Propriedade {')
    w('  const ::orv::soap::ClassInfo* classe;')
    w('  std::string_view nome, texto;')
    w('};')
    w()
    w('template <typename T, std::size_t N>')
    w('constexpr std::size_t Tamanho(const T (&)[N]) { return N; }')
    w()
    result_ns = full_namespace(c, c.settings['results'])
    for port in c.ports:
        unit = port['unit']
        classes, arrays, enums = unit_closure(c, port)
        names = unit_class_names(c, unit, classes)
        w(f'// ---- {unit}')
        w(f'constexpr Metodo k{unit}Metodos[] = {{')
        for op in port['ops']:
            opts = '[ReturnName="' + op['name'] + 'Result"]'
            w(f'    {{{cstr(op["name"])}, {cstr(opts)}}},')
        w('};')
        w(f'constexpr Parametro k{unit}Parametros[] = {{')
        for op in port['ops']:
            for p in op['params']:
                reg = p['reg']
                if not reg:
                    continue
                opts = []
                if 'ns' in reg:
                    opts.append(f'Namespace="{full_namespace(c, reg["ns"])}"')
                if 'items' in reg:
                    opts.append(f'ArrayItemName="{reg["items"]}"')
                text = '[' + ', '.join(opts) + ']' if opts else ''
                flags = 4 if 'nil' in reg else 0
                w(f'    {{{cstr(op["name"])}, {cstr(p["name"])}, {cstr(text)}, {flags}}},')
            opts = '[Namespace="' + result_ns + '"]'
            w(f'    {{{cstr(op["name"])}, {cstr(op["name"] + "Result")}, {cstr(opts)}, 4}},')
        w('};')
        w(f'constinit const Classe k{unit}Classes[] = {{')
        for ref in classes:
            key, xml = split_ref(ref)
            data, element = names[ref]
            ns = full_namespace(c, key)
            w(f'    {{&{data_class(c, ref)}Info, {cstr(ns)}, {cstr(data)}, {cstr(xml)}}},')
            external = xml if element != xml else ''
            w(f'    {{&{element_class(c, ref)}Info, {cstr(ns)}, {cstr(element)}, {cstr(external)}}},')
        w('};')
        w(f'constinit const Info k{unit}Infos[] = {{')
        for ref in arrays + enums:
            key, xml = split_ref(ref)
            if ref in c.arrays:
                name = c.arrays[ref]['names'].get(unit, xml)
            else:
                name = c.aliases.get((unit, ref), xml)
            external = xml if name != xml else ''
            w(f'    {{&{descriptor(c, ref)}, {cstr(full_namespace(c, key))}, {cstr(name)}, {cstr(external)}}},')
        w('};')
        w(f'constinit const Propriedade k{unit}Propriedades[] = {{')
        for ref in classes:
            for fname, tref, _ in c.types[ref]:
                if c.kind(tref) == 'array':
                    item = c.arrays[tref]['item']
                    text = '[ArrayItemName="' + item + '"]'
                    w(f'    {{&{data_class(c, ref)}Info, {cstr(fname)}, {cstr(text)}}},')
        w('};')
        w()
    w('void Registra(const ::orv::soap::InterfaceInfo& porta, std::string_view acao, const Metodo* metodos,')
    w('              std::size_t n_metodos, const Parametro* parametros, std::size_t n_parametros,')
    w('              const Classe* classes, std::size_t n_classes, const Info* infos, std::size_t n_infos,')
    w('              const Propriedade* propriedades, std::size_t n_propriedades, ::orv::soap::InvokableRegistry& inv,')
    w('              ::orv::soap::RemotableTypeRegistry& types) {')
    w(f'  const std::string_view servico = {cstr(c.settings["service"])};')
    w('  inv.RegisterInterface(porta, servico, "utf-8", "", "");')
    w('  inv.RegisterDefaultSOAPAction(porta, std::string(servico) + std::string(acao));')
    w('  inv.RegisterInvokeOptions(porta, ::orv::soap::ioDocument);')
    w('  std::size_t p = 0;')
    w('  for (std::size_t m = 0; m < n_metodos; ++m) {')
    w('    inv.RegisterMethodInfo(porta, metodos[m].nome, "", metodos[m].opcoes, ::orv::soap::kOptional | ::orv::soap::kNillable);')
    w('    for (; p < n_parametros && parametros[p].metodo == metodos[m].nome; ++p)')
    w('      inv.RegisterParamInfo(porta, parametros[p].metodo, parametros[p].nome, "", parametros[p].opcoes, parametros[p].flags);')
    w('  }')
    w('  for (std::size_t i = 0; i < n_classes; ++i)')
    w('    types.RegisterXSClass(*classes[i].classe, classes[i].ns, classes[i].nome, classes[i].externo);')
    w('  for (std::size_t i = 0; i < n_infos; ++i)')
    w('    types.RegisterXSInfo(*infos[i].tipo, infos[i].ns, infos[i].nome, infos[i].externo);')
    w('  for (std::size_t i = 0; i < n_propriedades; ++i)')
    w('    types.RegisterExternalPropName(*propriedades[i].classe, propriedades[i].nome, propriedades[i].texto);')
    w('}')
    w()
    w('}  // namespace')
    for port in c.ports:
        unit = port['unit']
        w()
        w(f'void Registra{unit}(::orv::soap::InvokableRegistry& inv, ::orv::soap::RemotableTypeRegistry& types) {{')
        w(f'  Registra({port["name"]}Info, {cstr(port["action"])}, k{unit}Metodos, Tamanho(k{unit}Metodos), k{unit}Parametros,')
        w(f'           Tamanho(k{unit}Parametros), k{unit}Classes, Tamanho(k{unit}Classes), k{unit}Infos, Tamanho(k{unit}Infos),')
        w(f'           k{unit}Propriedades, Tamanho(k{unit}Propriedades), inv, types);')
        w('}')
    return w.text()


# ---------------------------------------------------------------------------- classes fields

def field_storage(c, ref):
    """The C++ type that holds a value of a type reference, and its descriptor (an lvalue)."""
    if ref in PRIMITIVES:
        return PRIMITIVES[ref][1], PRIMITIVES[ref][0]
    if c.kind(ref) == 'array':
        return f'std::vector<std::unique_ptr<{c.arrays[ref]["elem"]}>>', f'{ref}Info'
    return f'std::unique_ptr<{ref}>', f'{ref}::kClassInfo'


def flag_names(occ):
    names = [f'::orv::soap::{n}' for bit, n in ((1, 'kOptional'), (4, 'kNillable'), (128, 'kReference'))
             if OCCURS[occ] & bit]
    return ' | '.join(names) or '0'


def field_classes_in_order(c):
    """The classes with each after the classes its fields hold and its base: a class's inline
    members move and free what its fields hold."""
    done, out = set(), []

    def deps(ref):
        base = c.type_attrs[ref].get('extends')
        if base:
            return {base}
        out = set()
        for _, tref, _ in c.types[ref]:
            if c.kind(tref) == 'array':
                out.add(c.arrays[tref]['elem'])
            elif c.kind(tref) == 'class':
                out.add(tref)
        return out

    def visit(ref):
        if ref in done:
            return
        done.add(ref)
        for d in sorted(deps(ref)):
            visit(d)
        out.append(ref)

    for ref in c.types:
        visit(ref)
    return out


def check_field_names(c):
    """Every type, array and port names one C++ name of the unit."""
    seen = set()
    for name in list(c.types) + list(c.arrays) + [a + 'Info' for a in c.arrays] + [p['name'] for p in c.ports]:
        identifier(name)
        if name in seen or name in ('kNamespace', 'Registra', 'kDocumentoXML'):
            raise ContractError(f'{name} stands twice in C++ namespace {c.root[2:]}')
        seen.add(name)


def field_files(c):
    check_field_names(c)
    unit = c.settings['unit']
    classes = field_classes_in_order(c)
    documents = any(t == 'xml' for fields in c.types.values() for _, t, _ in fields)
    h = Writer()
    h('#pragma once')
    h(c.note)
    h('// The service\'s data types and ports as SOAP runtime descriptors, registered when the library')
    h('// loads. An optional property has a presence mark: Set<Name> stores the value and marks it,')
    h('// Is<Name>Stored tells whether it will be written. Objects own what their properties hold.')
    h()
    h('#include <cstdint>')
    h('#include <memory>')
    h('#include <string>')
    h('#include <vector>')
    h()
    h('#include "platform/soap/soap.h"')
    h.enter(c.root)
    h()
    h('// The service\'s namespace, under which its ports and types are registered.')
    h(f'inline constexpr const char* kNamespace = {cstr(c.settings["service"])};')
    h()
    for ref in classes:
        h(f'class {ref};')
    h()
    for ref, a in c.arrays.items():
        h(f'using {ref} = std::vector<std::unique_ptr<{a["elem"]}>>;')
        h(f'extern const ::orv::soap::ArrayInfo {ref}Info;')
    for ref in classes:
        fields = c.types[ref]
        base = c.type_attrs[ref].get('extends')
        h()
        h(f'class {ref} : public {base or "::orv::soap::TRemotable"} {{')
        h(' public:')
        h('  static const ::orv::soap::ClassInfo kClassInfo;')
        h('  const ::orv::soap::ClassInfo& GetClassInfo() const override { return kClassInfo; }')
        for fname, tref, occ in fields:
            if OCCURS[occ] & 1:
                ident, st = identifier(fname), field_storage(c, tref)[0]
                h(f'  void Set{ident}({st} v) {{')
                h(f'    F{ident} = std::move(v);')
                h(f'    F{ident}_Specified = true;')
                h('  }')
                h(f'  bool Is{ident}Stored() const {{ return F{ident}_Specified; }}')
        for fname, tref, occ in fields:
            ident, st = identifier(fname), field_storage(c, tref)[0]
            default = ' = 0' if tref in NUMBERS else ''
            default = ' = false' if tref == 'boolean' else default
            h(f'  {st} F{ident}{default};')
            if OCCURS[occ] & 1:
                h(f'  bool F{ident}_Specified = false;')
        h('};')
    h()
    for port in c.ports:
        h(f'extern const ::orv::soap::InterfaceInfo {port["name"]};')
    h()
    h('// Registers the ports and every type (at load; idempotent).')
    h('void Registra();')

    cpp = Writer()
    cpp(c.note)
    cpp(f'#include "{c.folder}/{unit}.h"')
    cpp.enter(c.root)
    if documents:
        cpp()
        cpp('namespace {')
        cpp('// An XML document held as its markup.')
        cpp('constexpr ::orv::soap::TypeInfo kDocumentoXML{::orv::soap::TypeKind::Xml, "schema"};')
        cpp('}  // namespace')
    cpp()
    for ref, a in c.arrays.items():
        cpp(f'const ::orv::soap::ArrayInfo {ref}Info{{{cstr(ref)}, {a["elem"]}::kClassInfo}};')
    for ref in classes:
        cpp()
        base = c.type_attrs[ref].get('extends')
        if base:
            cpp(f'const ::orv::soap::ClassInfo {ref}::kClassInfo{{{cstr(ref)}, &{base}::kClassInfo, {{}}, '
                f'::orv::soap::Create<{ref}>}};')
            continue
        cpp(f'constexpr ::orv::soap::FieldInfo k{ref}Fields[] = {{')
        for fname, tref, occ in c.types[ref]:
            ident, desc = identifier(fname), field_storage(c, tref)[1]
            presence = f', &{ref}::F{ident}_Specified' if OCCURS[occ] & 1 else ''
            cpp(f'    ::orv::soap::Field<&{ref}::F{ident}{presence}>({cstr(fname)}, {desc}, {flag_names(occ)}),')
        cpp('};')
        cpp(f'const ::orv::soap::ClassInfo {ref}::kClassInfo{{{cstr(ref)}, nullptr, k{ref}Fields, '
            f'::orv::soap::Create<{ref}>}};')
    for port in c.ports:
        pname = port['name']
        write_methods(cpp, port, lambda ref: field_storage(c, ref)[1])
        cpp(f'const ::orv::soap::InterfaceInfo {pname}{{{cstr(pname)}, {cstr(port["guid"])}, k{pname}Methods}};')
    cpp()
    cpp('void Registra() {')
    cpp('  ::orv::soap::InvokableRegistry& inv = ::orv::soap::InvRegistry();')
    for port in c.ports:
        pname = port['name']
        cpp(f'  inv.RegisterInterface({pname}, kNamespace, "utf-8");')
        if port['action']:
            cpp(f'  inv.RegisterDefaultSOAPAction({pname}, std::string(kNamespace) + {cstr(port["action"])});')
        if port['style'] == 'document':
            cpp(f'  inv.RegisterInvokeOptions({pname}, ::orv::soap::ioDocument);')
    cpp('  ::orv::soap::RemotableTypeRegistry& reg = ::orv::soap::RemClassRegistry();')
    if documents:
        cpp('  reg.RegisterXSInfo(kDocumentoXML, kNamespace, "schema");')
    for ref in classes:
        xml = c.type_attrs[ref].get('xml')
        external = f', {cstr(xml)}' if xml else ''
        cpp(f'  reg.RegisterXSClass({ref}::kClassInfo, kNamespace, {cstr(ref)}{external});')
    for ref, a in c.arrays.items():
        external = f', {cstr(a["xml"])}' if a['xml'] else ''
        cpp(f'  reg.RegisterXSInfo({ref}Info, kNamespace, {cstr(ref)}{external});')
    for ref in c.types:
        for fname, _, _ in c.types[ref]:
            item = c.items.get((ref, fname))
            if item:
                text = cstr(f'[ArrayItemName="{item}"]')
                cpp(f'  reg.RegisterExternalPropName({ref}::kClassInfo, {cstr(fname)}, {text});')
    cpp('}')
    return {f'{unit}.h': h.text(), f'{unit}.cpp': cpp.text()}


def accessor_files(c, parts):
    files = {'Descritores.h': write_descriptors_header(c), 'Contrato.h': write_header(c),
             'Registro.h': write_registrations_header(c)}
    for k, text in enumerate(write_types(c, parts)):
        files[f'Contrato_{k}.cpp'] = text
    files['Portas.h'], files['Portas.cpp'] = write_ports(c)
    files['Registro.cpp'] = write_registrations(c)
    return files


def main(args):
    listing = args[:1] == ['--files']
    if listing:
        args = args[1:]
    fixed = 1 if listing else 2  # CONTRACT, and OUTDIR unless listing
    if len(args) not in (fixed, fixed + 1) or (len(args) > fixed and not (args[-1].isdigit() and int(args[-1]) > 0)):
        print(__doc__, file=sys.stderr)
        return 2
    parts = int(args[fixed]) if len(args) > fixed else 1
    try:
        c = read_contract(args[0])
        if c.form == 'accessors':
            check_names(c)
            files = accessor_files(c, parts)
        else:
            files = field_files(c)
    except ContractError as e:
        print(f'gera_contrato: {e}', file=sys.stderr)
        return 1
    if listing:
        for name in files:
            print(f'{c.folder}/{name}')
        return 0
    outdir = os.path.join(args[1], c.folder)
    os.makedirs(outdir, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(outdir, name), 'w', encoding='utf-8') as f:
            f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
