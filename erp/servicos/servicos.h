#pragma once
// The outside services the libraries call, stood in for on this machine, for the demo, its
// tour and the tests that walk them: the card checkout (REST and JSON), the NF-e manager's
// taxpayer-registry lookup (HTTP, XML reply) and the postal-code service (SOAP 1.1, RPC
// encoded). They answer from what they hold in memory; nothing leaves the machine.
//
// Card checkout (the paths of TORVA_MAT.INTEGRACAO_RECURSO of the demo):
//   POST /token                  a token for any Basic credentials ("expires_in" 3600)
//   POST /links                  a new link ("lnk-N") for the body's "price"; its customer pays
//                                it at once: the payment is authorised
//   GET|PUT|DELETE /links/ID     the link (PUT takes the body's "price"); DELETE: 204
//   GET /links/ID/payments       the link's order ("ON-ID") with its authorised payment
//   GET /orders/ON               the order with its payment, status AUTHORIZED, PAID or VOIDED
//   PUT /orders/ON/capture|void  {"status":2} (paid) / {"status":5} (voided)
// Every card path but /token takes only the token it gave (else 401). The demo's open link
// "lnk-1003" of order 1003 (R$ 455,20) is known from the start.
//
// NF-e manager: GET /ManagerAPIWeb/nfe/conscad?CNPJConsCad=&UF= with Basic credentials (else
// 401): the registry's record, cStat 111, enabled (cSit 1), except a CNPJ whose digits start
// 44444444 (cSit 0, not enabled) and one whose digits start 55555555 (the manager's exception,
// as when the state's registry does not answer).
//
// Postal codes: POST /WS/ConsultaCepWS.dll/soap/ISDMCep, operations ConsultaCep (by the
// 8-digit code) and ConsultaEndereco (by state, city and street, a part of each name), over
// the demo's postal codes.

#include <memory>
#include <string>

namespace orv::erp::servicos {

class TServicos {
 public:
  TServicos();
  ~TServicos();
  TServicos(const TServicos&) = delete;
  TServicos& operator=(const TServicos&) = delete;

  // Listens on 127.0.0.1:porta (0: a free port the system picks) in a thread of its own;
  // false when the port cannot be had. Porta() then tells the port.
  bool Inicia(int porta);
  int Porta() const;
  // Stops listening and waits for the thread.
  void Para();

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

}  // namespace orv::erp::servicos
