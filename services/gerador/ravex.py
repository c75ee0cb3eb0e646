#!/usr/bin/env python3
"""Writes services/WSIntegracaoRavex.h and .cpp: the fleet-monitoring service's data types and
ports as SOAP runtime descriptors, from the tables below (one line per property, in the
service description's order). Run it from the repository's root after changing a table:

    python3 services/gerador/ravex.py

Property notes: none = optional (a "specified" mark), req = required, nil = nillable (always
written, may be nil), ref = an element referenced from another schema."""

import os

CLASSES = r"""
sgrRetornaReservasClienteResult2: sgrRetornaReservasCliente sgrRetornaReservasCliente
ReturnDataset: schema XML ref
ReturnDataset2: schema XML ref
sgrRetornaReservasCliente: Table ArrayOfTable1
sgrRetornaReservasClienteResult < sgrRetornaReservasClienteResult2
sgrAdicionarProgramacaoResult: ReturnID Integer req; ReturnDescription string; ReturnDataset ReturnDataset
Retorno2: Id Integer req; Mensagem string; Identificador string
Retorno < Retorno2
Table1: CDMONIT string; CDPROGRAMACAO string; NRPLACA string; CARRETA1 string; NRCPFMOT string; DSMOT string; FLSITUACAO string; DSFLSITUACAO string; CDCIDORIG string; DSNOMECIDORIG string; CDCIDDEST string; DSNOMECIDDEST string; NRCONTROLEPROGRAMACAO1 string; NRCONTROLEPROGRAMACAO2 string; NRCONTROLEPROGRAMACAO3 string; NRCONTROLEPROGRAMACAO4 string; NRCONTROLEPROGRAMACAO6 string; DTINCL TXSDateTime req; CARACTERISTICAVEICULO string; DSNOMEDESTINATARIO string; DTPREVORIG TXSDateTime req; DTPREVCHEGADA TXSDateTime req; DTULTPOS TXSDateTime req; PROGRAMADORINCLUSAO string
sgrCancelaProgramacaoResult2: Codigo Integer req; Mensagem string
sgrCancelaProgramacaoResult < sgrCancelaProgramacaoResult2
sgrEditarProgramacaoResult: ReturnID Integer req; ReturnDescription string; ReturnDataset ReturnDataset2
programacao: nrProgramacao string; cdProduto string; vlPeso TXSDecimal nil; cdTipoCarga string; nrCGCCPFLocalCarregamento string; dtPrevIniCarreg TXSDateTime req; dtPrevFimCarreg TXSDateTime req; dtConfirmacao TXSDateTime req; destinatarios ArrayOfDestinatarioProgramacao
DestinatarioProgramacao: nrCGCCPFLocalDescarga string; dsCliDestino string; cdCidDestino string; dtPrevChegada TXSDateTime req; cdProdutoDestinatario string; vlProdutoDestinatario TXSDecimal nil; nrControleProgramacao1 string; Observacao string; flTrocaNota string
Viagem: Identificador string; EstimativaInicio TXSDateTime req; EstimativaFim TXSDateTime req; IdCliente Integer nil; IdEmbarcador Integer nil; IdUnidade Integer nil; CNPJUnidade string; IdCooperativa Integer nil; IdTransportadora Integer nil; CodigoOrigem string; Origem string; CodigoDestino string; Destino string; TemperaturaMinima Integer nil; TemperaturaMaxima Integer nil; Produto string; Observacoes string; Motorista string; Placa string; FoneMotorista string; Tipo string; Peso TXSDecimal nil; Valor TXSDecimal nil; Cubagem TXSDecimal nil; ViagemPrioritaria Integer req; Entregas ArrayOfEntrega; NumeroOrdemCarregamento string; QtdCaixas Integer req; PossuiOrdemEspecial Boolean req; InicioCarregamento TXSDateTime nil; FimCarregamento TXSDateTime nil; InicioPreFrio TXSDateTime nil
Anomalia: TipoRetorno Integer req; SenhaControle string; CodigoMotivo string; Motivo string; IdSetor Integer req; Setor string; IdArea Integer req; Area string; Observacao string; IdUsuario Integer req; IdOperador Integer req; LoginUsuario string; Operador string; NumeroViagem string; CNPJUnidade string; NumeroNF string; SerieNF string; Placa string; IdViagem Integer req; DevolucaoContabil Boolean req; ItensDevolvidos ArrayOfItemAnomalia
CoordenadaRoteiro: Latitude TXSDecimal req; Longitude TXSDecimal req; Orderm Integer req
Indicadores: TripId Integer req; EfetividadeNF TXSDecimal req; Devolucao TXSDecimal req; Reentrega TXSDecimal req; ViagensAprovadasFrio TXSDecimal req; Homologacao TXSDecimal req; Largada TXSDecimal req; Motivo string
RoteiroViagem: Identificador string; Placa string; Coordenadas ArrayOfCoordenadaRoteiro; Observacoes string
ViagemPlanejada: Id Integer req; Identificador string; DataCriacao TXSDateTime req; DataEstimada TXSDateTime req; CodigoRota string; IdVeiculo Integer req; PesoTotal TXSDecimal req; PesoLiquidoTotal TXSDecimal req; CubagemTotal TXSDecimal req; ValorTotal TXSDecimal req; QtdCaixas Integer req; QtdEntregas Integer req; DataConfirmacao TXSDateTime nil; Observacoes string; IdEmbarcador Integer nil; IdUnidade Integer nil; IdCooperativa Integer nil; IdTransportadora Integer nil; Status Integer req; Placa string; CNPJUnidade string; OrdemEmbarque string; Doca string; Entregas ArrayOfEntregaPlanejada
EntregaPlanejada: Id Integer req; DataCriacao TXSDateTime req; CodigoCliente string; IdReferencia Integer req; PesoTotal TXSDecimal req; PesoLiquidoTotal TXSDecimal req; CubagemTotal TXSDecimal req; ValorTotal TXSDecimal req; QtdCaixas Integer req; Sequencia Integer req; Observacoes string; Status Integer req; EstimativaInicio TXSDateTime req; EstimativaFim TXSDateTime req
StatusVeiculo2: Placa string; Status string; CodigoStatus Integer req
StatusVeiculo < StatusVeiculo2
ItemAnomalia: Codigo string; QtdeDevolvida TXSDecimal nil; PesoBrutoDevolvido TXSDecimal nil; PesoLiquidoDevolvido TXSDecimal nil; NFDevolucao string; SerieNFDevolucao string; CodigoMotivo string; Motivo string; IdSetor Integer req; Setor string; IdArea Integer req; Area string
NotaEntregue: Identificador string; IdViagem Integer req; Placa string; NotaFiscal string; Serie Integer req; InicioEntrega TXSDateTime req; ConclusaoEntrega TXSDateTime req; EntregaManual Boolean req; IdOperador Integer req; Operador string
Pessoa: Cargo string; Celular string; Codigo string; Email string; Fone string; Nome string
Motorista: Apelido string; Nome string; Endereco string; Complemento string; Cep string; Cidade string; Estado string; RG string; CPF string; CNH string; Categoria string; TelefoneCasa string; Celular string; Email string; DataAdmissao TXSDateTime nil; DataDemissao TXSDateTime nil; Ativo Boolean req; LicencaMotoristaVencimento TXSDateTime nil; DataLicenca TXSDateTime nil; NomePai string; NomeMae string; TempoServico Integer req; DataValidadeCNH TXSDateTime nil; TelefoneTrabalho string
Item: Sequencia Byte req; Codigo string; Descricao string; Unidade string; Quantidade TXSDecimal req; ValorUnitario TXSDecimal req; PesoUnitario TXSDecimal req; PesoTotalBruto TXSDecimal req; PesoTotalLiquido TXSDecimal req; PesoLiquidoUnitario TXSDecimal req; CubagemUnitaria TXSDecimal req; Lote string; ValidoAte TXSDateTime nil; FabricadoEm TXSDateTime nil; DiasValidade Integer req
Entrega: Sequencia SmallInt req; Codigo string; Referencia string; Latitude TXSDecimal nil; Longitude TXSDecimal nil; EstimativaInicio TXSDateTime req; EstimativaFim TXSDateTime req; Peso TXSDecimal nil; Cubagem TXSDecimal nil; Valor TXSDecimal nil; Endereco string; Bairro string; Cidade string; TipoCliente string; NotasFiscais ArrayOfNotaFiscal; QtdCaixas Integer req; TempoEntrega Integer nil; IniRecebManha string; FimRecebManha string; IniRecebTarde string; FimRecebTarde string
NotaFiscal: Sequencia SmallInt req; Numero string; Serie Integer nil; TipoOperacao string; Referencia string; EstimativaInicio TXSDateTime req; EstimativaFim TXSDateTime req; Peso TXSDecimal nil; PesoLiquido TXSDecimal nil; Cubagem TXSDecimal nil; Valor TXSDecimal nil; Observacoes string; CodigoVendedor string; CodigoPromotor string; CodigoSupervisor string; CodigoGerente string; IdVendedor string; NomeVendedor string; FoneVendedor string; EmailVendedor string; NomeSupervisor string; FoneSupervisor string; EmailSupervisor string; IdPromotor string; NomePromotor string; FonePromotor string; EmailPromotor string; IdGerente string; NomeGerente string; FoneGerente string; EmailGerente string; Itens ArrayOfItem; DivisaoEmpresarial Integer nil; NumeroOrdem string; QtdCaixas Integer req; OrdemEspecial Boolean req; NumeroPedido Integer nil
RetornoDevolucao: TipoRetorno Integer req; SenhaControle string; CodigoMotivo string; Motivo string; NumeroViagem string; CNPJUnidade string; NumeroNF string; Placa string; IdViagem Integer req; ItensDevolvidos ArrayOfItemDevolucao
ItemDevolucao: Codigo string; QtdeDevolvida TXSDecimal nil; ValorDevolvido TXSDecimal nil; PesoBrutoDevolvido TXSDecimal nil; PesoLiquidoDevolvido TXSDecimal nil; CubagemDevolida TXSDecimal nil; NFDevolucao string; SerieNFDevolucao string
Cliente: Latitude TXSDecimal req; Longitude TXSDecimal req; Nome string; Cidade string; Codigo string; Endereco string; Email string; Telefone string; Cep string; Bairro string
Transportadora: Nome string; NomeFantasia string; CNPJ string; Endereco string; Complemento string; CEP string; Cidade string; Estado string; Fone string; Fax string; Celular string; Fone2 string; Email string; Skype string; Email2 string; EmailsPanico string; Observacoes string; Website string; Unidade Boolean req; Cooperativa Boolean req
Produto: Codigo string; Descricao string; Peso TXSDecimal nil; Cubagem TXSDecimal nil; Valor TXSDecimal nil; Unidade string; Status Integer req
"""

ARRAYS = r"""
ArrayOfEntrega Entrega
ArrayOfTable1 Table1
ArrayOfDestinatarioProgramacao DestinatarioProgramacao
ArrayOfAnomalia Anomalia
ArrayOfAnomalia2 Anomalia
ArrayOfItemAnomalia ItemAnomalia
ArrayOfCoordenadaRoteiro CoordenadaRoteiro
ArrayOfEntregaPlanejada EntregaPlanejada
ArrayOfNotaEntregue NotaEntregue
ArrayOfNotaEntregue2 NotaEntregue
ArrayOfIndicadores Indicadores
ArrayOfNotaFiscal NotaFiscal
ArrayOfItem Item
ArrayOfItemDevolucao ItemDevolucao
ArrayOfRetornoDevolucao RetornoDevolucao
ArrayOfRetornoDevolucao2 RetornoDevolucao
"""

ITEM_NAMES = [("sgrRetornaReservasCliente", "Table", "Table1"), ("programacao", "destinatarios", "DestinatarioProgramacao"),
              ("Anomalia", "ItensDevolvidos", "ItemAnomalia"), ("RoteiroViagem", "Coordenadas", "CoordenadaRoteiro"),
              ("ViagemPlanejada", "Entregas", "EntregaPlanejada"), ("RetornoDevolucao", "ItensDevolvidos", "ItemDevolucao")]

SOAP_OPS = r"""
sgrImportarProgramacao: CNPJUnidade string, IdUnidade Integer, programacao programacao -> sgrAdicionarProgramacaoResult
sgrAdicionarProgramacao: CNPJUnidade string, IdUnidade Integer, programacao programacao -> sgrAdicionarProgramacaoResult
sgrCancelaProgramacao: CNPJUnidade string, IdUnidade Integer, cdProgramacao string, cdMotivoCancelaProg string, dsDetalhamentoCancela string, dsEmail string -> sgrCancelaProgramacaoResult2
sgrEditarProgramacao: CNPJUnidade string, IdUnidade Integer, programacao programacao -> sgrEditarProgramacaoResult
sgrRetornaReservasCliente: CNPJUnidade string, IdUnidade Integer, dtInicial TXSDateTime, dtFinal TXSDateTime -> sgrRetornaReservasClienteResult2
Autenticar: -> Retorno2
ImportarViagem: Viagem Viagem -> Retorno2
ImportarVendedor: Vendedor Pessoa -> Retorno2
ImportarGerente: Gerente Pessoa -> Retorno2
ImportarSupervisor: Supervisor Pessoa -> Retorno2
ImportarPromotor: Promotor Pessoa -> Retorno2
ImportarMotorista: Motorista Motorista -> Retorno2
GravarLog: Texto string, Arquivo string ->
ImportarCliente: Cliente Cliente -> Retorno2
ImportarTransportadora: Transportadora Transportadora -> Retorno2
ImportarProduto: Produto Produto -> Retorno2
RetornarViagemDevolucao: CNPJEmissor string, viagemFechadas Boolean, viagensCanceladas Boolean, periodoHoras Integer -> ArrayOfRetornoDevolucao2
CancelarViagem: IdViagem Integer, Identificador string, Cnpj string, Anomalia string -> Retorno2
ConsultaIndicadores: IdUnidade Integer, TipoRetorno string, CNPJTransportadora string, InicioPeriodo TXSDateTime, FimPeriodo TXSDateTime -> ArrayOfIndicadores
ImportarRoteiroViagem: Roteiro RoteiroViagem -> Retorno2
RetornarAnomalias: CNPJEmissor string, viagemFechadas Boolean, viagensCanceladas Boolean, periodoHoras Integer -> ArrayOfAnomalia2
RetornarNFsEntregues: CNPJEmissor string, viagemFechadas Boolean, periodoHoras Integer -> ArrayOfNotaEntregue2
RetornarStatusVeiculo: Placa string -> StatusVeiculo2
ConsultarPlacaDisponivel: Placa string -> StatusVeiculo2
ImportarViagemFaturada: Viagem Viagem -> Retorno2
ImportarViagemPlanejada: ViagemPlanejada ViagemPlanejada -> Retorno2
CancelarViagemPlanejada: IdViagem Integer, Identificador string, Anomalia string -> Retorno2
"""

HTTP_OPS = r"""
sgrCancelaProgramacao: CNPJUnidade, IdUnidade, cdProgramacao, cdMotivoCancelaProg, dsDetalhamentoCancela, dsEmail -> sgrCancelaProgramacaoResult
sgrRetornaReservasCliente: CNPJUnidade, IdUnidade, dtInicial, dtFinal -> sgrRetornaReservasClienteResult
Autenticar: -> Retorno
GravarLog: Texto, Arquivo ->
RetornarViagemDevolucao: CNPJEmissor, viagemFechadas, viagensCanceladas, periodoHoras -> ArrayOfRetornoDevolucao
CancelarViagem: IdViagem, Identificador, Cnpj, Anomalia -> Retorno
RetornarAnomalias: CNPJEmissor, viagemFechadas, viagensCanceladas, periodoHoras -> ArrayOfAnomalia
RetornarNFsEntregues: CNPJEmissor, viagemFechadas, periodoHoras -> ArrayOfNotaEntregue
RetornarStatusVeiculo: Placa -> StatusVeiculo
ConsultarPlacaDisponivel: Placa -> StatusVeiculo
CancelarViagemPlanejada: IdViagem, Identificador, Anomalia -> Retorno
"""

SIMPLE = {
    "string": ("std::string", "soap::xsString"),
    "Integer": ("std::int32_t", "soap::xsInt"),
    "Boolean": ("bool", "soap::xsBoolean"),
    "Byte": ("std::uint8_t", "soap::xsUnsignedByte"),
    "SmallInt": ("std::int16_t", "soap::xsShort"),
    "TXSDateTime": ("std::unique_ptr<soap::TXSDateTime>", "soap::xsDateTime"),
    "TXSDecimal": ("std::unique_ptr<soap::TXSDecimal>", "soap::xsDecimal"),
    "XML": ("std::string", "kDocumentoXML"),
}


def parse():
    classes, derived, arrays = {}, {}, {}
    order = []
    for line in CLASSES.strip().splitlines():
        if " < " in line:
            name, base = [x.strip() for x in line.split("<")]
            derived[name] = base
            order.append(name)
            continue
        name, props = line.split(":", 1)
        name = name.strip()
        plist = []
        for p in props.split(";"):
            parts = p.split()
            plist.append((parts[0], parts[1], parts[2] if len(parts) > 2 else "opt"))
        classes[name] = plist
        order.append(name)
    for line in ARRAYS.strip().splitlines():
        a, e = line.split()
        arrays[a] = e
    return classes, derived, arrays, order


def storage(t, arrays):
    if t in SIMPLE:
        return SIMPLE[t]
    if t in arrays:
        return ("std::vector<std::unique_ptr<%s>>" % arrays[t], t + "Info")
    return ("std::unique_ptr<%s>" % t, t + "::kClassInfo")


def deps(name, classes, derived, arrays):
    if name in derived:
        return {derived[name]}
    out = set()
    for _, t, _ in classes[name]:
        if t in arrays:
            out.add(arrays[t])
        elif t not in SIMPLE:
            out.add(t)
    return out


def topo(order, classes, derived, arrays):
    done, out = set(), []

    def visit(n):
        if n in done:
            return
        done.add(n)
        for d in sorted(deps(n, classes, derived, arrays)):
            visit(d)
        out.append(n)

    for n in order:
        visit(n)
    return out


def flags(note):
    return {"opt": "soap::kOptional", "req": "0", "nil": "soap::kNillable", "ref": "soap::kReference"}[note]


def main():
    classes, derived, arrays, order = parse()
    sorted_classes = topo(order, classes, derived, arrays)
    h, c = [], []
    h.append("#pragma once\n// Generated by services/gerador/ravex.py from its tables; do not edit by hand.\n//")
    h.append("// The fleet-monitoring vendor's web service (unit WSIntegracaoRavex): its data types and its three ports")
    h.append("// as SOAP runtime descriptors, registered when the library loads. Nothing in the library calls the ports.")
    h.append("// An optional property has a presence mark: Set<Name> stores the value and marks it, Is<Name>Stored")
    h.append("// tells whether it will be written. Objects own what their properties hold.\n")
    h.append("#include <cstdint>\n#include <memory>\n#include <string>\n#include <vector>\n")
    h.append('#include "platform/soap/soap.h"\n\nnamespace orv::services::ravex {\n')
    h.append("// The vendor's service namespace (its host is the deployment's service description's).")
    h.append('inline constexpr const char* kNamespace = "http://sivirafull.invalid/sivirafull/Service.asmx";\n')
    for n in sorted_classes:
        h.append("class %s;" % n)
    h.append("")
    for a, e in arrays.items():
        h.append("using %s = std::vector<std::unique_ptr<%s>>;" % (a, e))
        h.append("extern const soap::ArrayInfo %sInfo;" % a)
    h.append("")
    for n in sorted_classes:
        if n in derived:
            h.append("class %s : public %s {\n public:\n  static const soap::ClassInfo kClassInfo;" % (n, derived[n]))
            h.append("  const soap::ClassInfo& GetClassInfo() const override { return kClassInfo; }\n};\n")
            continue
        h.append("class %s : public soap::TRemotable {\n public:\n  static const soap::ClassInfo kClassInfo;" % n)
        h.append("  const soap::ClassInfo& GetClassInfo() const override { return kClassInfo; }")
        for p, t, note in classes[n]:
            st, _ = storage(t, arrays)
            if note == "opt":
                h.append("  void Set%s(%s v) {\n    F%s = std::move(v);\n    F%s_Specified = true;\n  }" % (p, st, p, p))
                h.append("  bool Is%sStored() const { return F%s_Specified; }" % (p, p))
        for p, t, note in classes[n]:
            st, _ = storage(t, arrays)
            default = {"std::int32_t": " = 0", "bool": " = false", "std::uint8_t": " = 0", "std::int16_t": " = 0"}.get(st, "")
            h.append("  %s F%s%s;" % (st, p, default))
            if note == "opt":
                h.append("  bool F%s_Specified = false;" % p)
        h.append("};\n")
    h.append("extern const soap::InterfaceInfo SiviraFullWebServiceSoap;")
    h.append("extern const soap::InterfaceInfo SiviraFullWebServiceHttpGet;")
    h.append("extern const soap::InterfaceInfo SiviraFullWebServiceHttpPost;\n")
    h.append("// Registers the three ports and every type (at load; idempotent).\nvoid Registra();\n")
    h.append("}  // namespace orv::services::ravex")

    c.append("// Generated by services/gerador/ravex.py from its tables; do not edit by hand.\n")
    c.append('#include "services/WSIntegracaoRavex.h"\n\nnamespace orv::services::ravex {\n')
    c.append("namespace {\n// An XML document held as its markup.")
    c.append('constexpr soap::TypeInfo kDocumentoXML{soap::TypeKind::Xml, "schema"};\n}  // namespace\n')
    for a, e in arrays.items():
        c.append('const soap::ArrayInfo %sInfo{"%s", %s::kClassInfo};' % (a, a, e))
    c.append("")
    for n in sorted_classes:
        if n in derived:
            c.append('const soap::ClassInfo %s::kClassInfo{"%s", &%s::kClassInfo, {}, soap::Create<%s>};\n' %
                     (n, n, derived[n], n))
            continue
        c.append("constexpr soap::FieldInfo k%sFields[] = {" % n)
        for p, t, note in classes[n]:
            _, ti = storage(t, arrays)
            if note == "opt":
                c.append('    soap::Field<&%s::F%s, &%s::F%s_Specified>("%s", %s, %s),' % (n, p, n, p, p, ti, flags(note)))
            else:
                c.append('    soap::Field<&%s::F%s>("%s", %s, %s),' % (n, p, p, ti, flags(note)))
        c.append("};")
        c.append('const soap::ClassInfo %s::kClassInfo{"%s", nullptr, k%sFields, soap::Create<%s>};\n' % (n, n, n, n))

    def ops(text, every_string, prefix):
        lines = []
        methods = []
        for line in text.strip().splitlines():
            name, rest = line.split(":", 1)
            params_text, result = rest.split("->")
            params = [("Login", "string"), ("Senha", "string")]
            for p in [x.strip() for x in params_text.split(",") if x.strip()]:
                parts = p.split()
                params.append((parts[0], "string" if every_string else parts[1]))
            arr = "k%s%s" % (prefix, name)
            lines.append("constexpr soap::ParamInfo %s[] = {%s};" %
                         (arr, ", ".join('{"%s", &%s}' % (p, storage(t, arrays)[1]) for p, t in params)))
            result = result.strip()
            methods.append('    {"%s", %s, %s},' % (name, arr, "&" + storage(result, arrays)[1] if result else "nullptr"))
        return lines, methods

    for port, text, every_string, prefix in [("SiviraFullWebServiceSoap", SOAP_OPS, False, "Soap"),
                                             ("SiviraFullWebServiceHttpGet", HTTP_OPS, True, "Get"),
                                             ("SiviraFullWebServiceHttpPost", HTTP_OPS, True, "Post")]:
        lines, methods = ops(text, every_string, prefix)
        c.append("namespace {")
        c.extend(lines)
        c.append("constexpr soap::MethodInfo k%sMethods[] = {" % port)
        c.extend(methods)
        c.append("};\n}  // namespace")
        c.append('const soap::InterfaceInfo %s{"%s", "", k%sMethods};\n' % (port, port, port))

    c.append("void Registra() {")
    c.append("  soap::InvokableRegistry& inv = soap::InvRegistry();")
    c.append('  inv.RegisterInterface(SiviraFullWebServiceSoap, kNamespace, "utf-8");')
    c.append('  inv.RegisterDefaultSOAPAction(SiviraFullWebServiceSoap, std::string(kNamespace) + "/%operationName%");')
    c.append("  inv.RegisterInvokeOptions(SiviraFullWebServiceSoap, soap::ioDocument);")
    c.append('  inv.RegisterInterface(SiviraFullWebServiceHttpGet, kNamespace, "utf-8");')
    c.append('  inv.RegisterInterface(SiviraFullWebServiceHttpPost, kNamespace, "utf-8");')
    c.append("  soap::RemotableTypeRegistry& reg = soap::RemClassRegistry();")
    c.append('  reg.RegisterXSInfo(kDocumentoXML, kNamespace, "schema");')
    for n in sorted_classes:
        ext = n[:-1] if n.endswith("2") and n not in ("Table1",) else ""
        if ext:
            c.append('  reg.RegisterXSClass(%s::kClassInfo, kNamespace, "%s", "%s");' % (n, n, ext))
        else:
            c.append('  reg.RegisterXSClass(%s::kClassInfo, kNamespace, "%s");' % (n, n))
    for a in arrays:
        if a.endswith("2"):
            c.append('  reg.RegisterXSInfo(%sInfo, kNamespace, "%s", "%s");' % (a, a, a[:-1]))
        else:
            c.append('  reg.RegisterXSInfo(%sInfo, kNamespace, "%s");' % (a, a))
    for cls, prop, item in ITEM_NAMES:
        c.append('  reg.RegisterExternalPropName(%s::kClassInfo, "%s", "[ArrayItemName=\\"%s\\"]");' % (cls, prop, item))
    c.append("}\n\n}  // namespace orv::services::ravex")

    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    with open(os.path.join(root, "WSIntegracaoRavex.h"), "w") as f:
        f.write("\n".join(h) + "\n")
    with open(os.path.join(root, "WSIntegracaoRavex.cpp"), "w") as f:
        f.write("\n".join(c) + "\n")
    print(len(classes) + len(derived), "classes,", len(arrays), "arrays")


main()
