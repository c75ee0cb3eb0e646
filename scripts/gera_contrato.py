#!/usr/bin/env python3
"""Turns the transport service's contract (contrato.txt) into C++ for the SOAP runtime.

Usage: gera_contrato.py CONTRACT OUTDIR PARTS

Writes into OUTDIR/transport/:
  Descritores.h       one C++ namespace per XML namespace: the classes declared, an enum class
                      per enumeration, a storage alias per array type, every descriptor
  Contrato.h          the classes: a data class and its element subclass per complex type
  Contrato_N.cpp      the descriptors, accessors and special members, in PARTS files that
                      compile side by side (N from 0)
  Portas.h, Portas.cpp  the four ports: interface descriptors and one typed call per operation
  Registro.h, Registro.cpp  each unit's registrations, as tables walked by one loop
Fails (exit 1, a message naming the line) on a contract that does not hold together.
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
    'boolean': ('::orv::soap::xsBoolean', 'bool', 'bool'),
    'double': ('::orv::soap::xsDouble', 'double', 'double'),
    'decimal': ('::orv::soap::xsDecimal', 'std::unique_ptr<::orv::soap::TXSDecimal>',
                'const std::unique_ptr<::orv::soap::TXSDecimal>&'),
    'dateTime': ('::orv::soap::xsDateTime', 'std::unique_ptr<::orv::soap::TXSDateTime>',
                 'const std::unique_ptr<::orv::soap::TXSDateTime>&'),
    'anyType': ('::orv::soap::xsAnyType', '::orv::rtl::Variant', 'const ::orv::rtl::Variant&'),
}
OCCURS = {'opt': 1, 'optnil': 5, 'nil': 4, 'req': 0}
UNITS = ('WSCargas', 'WSNFe', 'WSCTe', 'WSMDFe')
CPP_KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue
co_await co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
nullptr operator or or_eq private protected public register reinterpret_cast requires return short
signed sizeof static static_assert static_cast struct switch template this thread_local throw true
try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq'''.split())
ROOT = '::orv::transport'


class ContractError(Exception):
    pass


# ---------------------------------------------------------------------------- reading

class Contract:
    def __init__(self):
        self.settings = {}
        self.namespaces = collections.OrderedDict()  # key -> name after the base
        self.enums = collections.OrderedDict()       # ref -> [values]
        self.arrays = collections.OrderedDict()      # ref -> dict(elem, item, names{unit: name})
        self.types = collections.OrderedDict()       # ref -> [(field, typeref, occurs)]
        self.ports = []                              # dict(name, unit, guid, action, ops)
        self.aliases = {}                            # (unit, ref) -> name
        self.namesakes = {}                          # xml name -> [ns keys in numbering order]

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


def read_contract(path):
    c = Contract()
    current = None
    where = {}
    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.lstrip().startswith('#'):
                continue
            w = line.split()
            at = f'{path}:{n}'
            try:
                if w[0] == 'setting':
                    c.settings[w[1]] = w[2]
                elif w[0] == 'namespace':
                    c.namespaces[w[1]] = w[2]
                elif w[0] == 'names':
                    c.namesakes[w[1]] = w[2:]
                elif w[0] == 'enum':
                    current = c.enums.setdefault(w[1], [])
                    where[w[1]] = at
                elif w[0] == 'values':
                    current.extend(w[1:])
                elif w[0] == 'alias':
                    c.aliases[(w[1], w[2])] = w[3]
                elif w[0] == 'array':
                    names = dict(x.split('=') for x in w[4:])
                    c.arrays[w[1]] = dict(elem=w[2], item=None if w[3] == '-' else w[3], names=names)
                    where[w[1]] = at
                elif w[0] == 'type':
                    if w[1] in c.types:
                        raise ContractError(f'type {w[1]} given twice')
                    current = c.types.setdefault(w[1], [])
                    where[w[1]] = at
                elif w[0] == 'port':
                    c.ports.append(dict(name=w[1], unit=w[2], guid=w[3], action=w[4], ops=[]))
                elif w[0] == 'op':
                    c.ports[-1]['ops'].append(dict(name=w[1], result=w[2], params=[]))
                elif w[0] == 'param':
                    reg = dict(x.split('=') if '=' in x else (x, True) for x in w[3:])
                    c.ports[-1]['ops'][-1]['params'].append(dict(name=w[1], type=w[2], reg=reg))
                elif line.startswith('  ') and len(w) == 3 and isinstance(current, list) and w[2] in OCCURS:
                    current.append((w[0], w[1], w[2]))
                else:
                    raise ContractError('line not understood')
            except (ContractError, IndexError, ValueError, KeyError, AttributeError) as e:
                raise ContractError(f'{at}: {e}: {line.strip()}')
    check(c, where)
    return c


def split_ref(ref):
    key, _, name = ref.rpartition(':')
    return key, name


def check(c, where):
    for k in ('base', 'service', 'arrays', 'message'):
        if k not in c.settings:
            raise ContractError(f'setting {k} is missing')
    known = set(c.namespaces) | {'@arrays', '@message'}

    def need(ref, ctx):
        if ref in PRIMITIVES or ref == 'byte':
            return
        key, name = split_ref(ref)
        if key not in known:
            raise ContractError(f'{ctx}: namespace {key} of {ref} is not declared')
        if c.kind(ref) is None:
            raise ContractError(f'{ctx}: type {ref} is not defined')

    for ref, fields in c.types.items():
        if not fields:
            raise ContractError(f'{where[ref]}: type {ref} has no fields')
        seen = set()
        for fname, tref, occ in fields:
            need(tref, f'{where[ref]} {fname}')
            if fname in seen:
                raise ContractError(f'{where[ref]}: field {fname} given twice')
            seen.add(fname)
    for ref, a in c.arrays.items():
        need(a['elem'], where[ref])
    for ref, values in c.enums.items():
        if len(set(values)) != len(values):
            raise ContractError(f'{where[ref]}: enumeration {ref} repeats a value')
    for port in c.ports:
        for op in port['ops']:
            need(op['result'], f'{port["name"]}.{op["name"]}')
            for p in op['params']:
                need(p['type'], f'{port["name"]}.{op["name"]}.{p["name"]}')


# ---------------------------------------------------------------------------- naming

def cpp_namespace(c, key):
    if key == '@arrays':
        return ROOT + '::Arrays'
    if key == '@message':
        return ROOT + '::Message'
    return ROOT + '::' + '::'.join(c.namespaces[key].split('.'))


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
    w(HEADER_NOTE.rstrip())
    w('// The transport service\'s contract as far as naming its types goes: the classes declared')
    w('// (transport/Contrato.h defines them), the enumerations (enum classes whose values are the')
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
    w(HEADER_NOTE.rstrip())
    w('// The transport service\'s contract as C++ types. Per complex type a data class (the XML')
    w('// name followed by 2) holding the fields, and its element subclass under the bare name;')
    w('// both derive, through the data class, from soap::TRemotable. Per field: a getter named as')
    w('// the field, a setter Set<Field> that stores the value and, for an optional field, sets its')
    w('// presence flag (<Field>_Specified), which alone decides whether the field is sent; reading')
    w('// a reply sets the flag of every field it carries. An object owns what its fields hold, and')
    w('// a setter frees what the field held before. The enumerations, arrays and descriptors:')
    w('// transport/Descritores.h.')
    w()
    w('#include "platform/soap/soap.h"')
    w('#include "transport/Descritores.h"')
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
                if kind == 'enum' or tref in ('int', 'long', 'boolean', 'double'):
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
                if tref in ('int', 'long', 'double'):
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
        w(HEADER_NOTE.rstrip())
        w('#include "transport/Contrato.h"')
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


def write_ports(c):
    h = Writer()
    h('#pragma once')
    h(HEADER_NOTE.rstrip())
    h('// The four ports of the transport service. Each is an interface descriptor (<Port>Info)')
    h('// and a class with one call per operation, made over a THTTPRIO of that descriptor: the')
    h('// call sends its parameters, reads the answer and hands the caller the result wrapper')
    h('// (null when the answer carries none). Failures as THTTPRIO::Invoke throws them.')
    h()
    h('#include <memory>')
    h()
    h('#include "platform/soap/soap.h"')
    h('#include "transport/Contrato.h"')
    h('#include "transport/Registro.h"')
    cpp = Writer()
    cpp(HEADER_NOTE.rstrip())
    cpp('#include "transport/Portas.h"')
    cpp()
    cpp('#include <span>')
    h.enter(ROOT)
    cpp.enter(ROOT)
    for port in c.ports:
        pname = port['name']
        h()
        h(f'class {pname} {{')
        h(' public:')
        h(f'  // rio: a THTTPRIO of {pname}Info that outlives this object (ESOAPError otherwise).')
        h(f'  explicit {pname}(::orv::soap::THTTPRIO& rio);')
        cpp()
        cpp('namespace {')
        for op in port['ops']:
            if op['params']:
                items = ', '.join(f'{{{cstr(p["name"])}, &{descriptor(c, p["type"])}}}' for p in op['params'])
                cpp(f'constexpr ::orv::soap::ParamInfo k{pname}_{op["name"]}[] = {{{items}}};')
        cpp(f'constexpr ::orv::soap::MethodInfo k{pname}Methods[] = {{')
        for op in port['ops']:
            params = f'k{pname}_{op["name"]}' if op['params'] else '{}'
            cpp(f'    {{{cstr(op["name"])}, {params}, &{descriptor(c, op["result"])}}},')
        cpp('};')
        cpp('}  // namespace')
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
    h(HEADER_NOTE.rstrip())
    h('// Each unit\'s registrations into the given registries, in the order of its initialisation:')
    h('// the port (interface, SOAPAction, invoke options, each operation with its parameters and')
    h('// result), then its types (each data class and element subclass, the arrays, the')
    h('// enumerations, the array item names). Never throws but for want of memory.')
    h()
    h('#include "platform/soap/registry.h"')
    h.enter(ROOT)
    for unit in UNITS:
        h(f'void Registra{unit}(::orv::soap::InvokableRegistry& inv, ::orv::soap::RemotableTypeRegistry& types);')
    for port in c.ports:
        h(f'extern const ::orv::soap::InterfaceInfo {port["name"]}Info;')
    return h.text()


def write_registrations(c):
    w = Writer()
    w(HEADER_NOTE.rstrip())
    w('#include "transport/Registro.h"')
    w()
    w('#include <cstdint>')
    w('#include <string>')
    w('#include <string_view>')
    w()
    w('#include "transport/Descritores.h"')
    w()
    w.enter(ROOT)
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
    result_ns = full_namespace(c, 'VUD.WebService')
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


def main():
    if len(sys.argv) != 4 or not sys.argv[3].isdigit() or int(sys.argv[3]) < 1:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        c = read_contract(sys.argv[1])
        check_names(c)
        if [p['unit'] for p in c.ports] != list(UNITS):
            raise ContractError(f'the ports must be those of the units {", ".join(UNITS)}, in this order')
        files = {'Descritores.h': write_descriptors_header(c), 'Contrato.h': write_header(c),
                 'Registro.h': write_registrations_header(c)}
        for k, text in enumerate(write_types(c, int(sys.argv[3]))):
            files[f'Contrato_{k}.cpp'] = text
        files['Portas.h'], files['Portas.cpp'] = write_ports(c)
        files['Registro.cpp'] = write_registrations(c)
    except ContractError as e:
        print(f'gera_contrato: {e}', file=sys.stderr)
        return 1
    outdir = os.path.join(sys.argv[2], 'transport')
    os.makedirs(outdir, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(outdir, name), 'w', encoding='utf-8') as f:
            f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
