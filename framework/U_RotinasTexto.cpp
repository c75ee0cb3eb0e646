#include "framework/U_RotinasTexto.h"

#include <array>

#include "platform/rtl/datetime.h"
#include "platform/rtl/rounding.h"

namespace orv::framework {

std::string ApenasDigitos(std::string_view texto) {
  std::string r;
  for (char c : texto)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

std::string TiraEspacosDireita(std::string_view texto) {
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  return std::string(texto);
}

std::string TiraEspacosEsquerda(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  return std::string(texto);
}

std::string TiraEspacos(std::string_view texto) { return TiraEspacosEsquerda(TiraEspacosDireita(texto)); }

std::string AlinhaDireita(std::string_view texto, int largura) {
  std::string t = TiraEspacos(texto);
  const int falta = largura - static_cast<int>(t.size());
  return falta > 0 ? std::string(static_cast<std::size_t>(falta), ' ') + t : t;
}

std::string ReplicaCaractere(char caractere, int quantidade) {
  return quantidade > 0 ? std::string(static_cast<std::size_t>(quantidade), caractere) : std::string();
}

std::string ReplicaTexto(std::string_view texto, int quantidade) {
  std::string r;
  for (int i = 0; i < quantidade; ++i) r += texto;
  return r;
}

std::string NomeMes(std::uint8_t mes) {
  static const std::array<const char*, 12> nomes{"Janeiro", "Fevereiro", "Março",    "Abril",
                                                 "Maio",    "Junho",     "Julho",    "Agosto",
                                                 "Setembro", "Outubro",  "Novembro", "Dezembro"};
  return mes >= 1 && mes <= 12 ? nomes[mes - 1u] : "";
}

TDataHoraDecodificada DecodificaDataHora(rtl::TDateTime valor) {
  rtl::Word a, m, d, h, n, s, ms;
  rtl::DecodeDateTime(valor, a, m, d, h, n, s, ms);
  return {a, m, d, h, n, s, ms};
}

std::string JustificaTexto(std::string_view texto, int largura) {
  const int tamanho = static_cast<int>(texto.size());
  if (tamanho >= largura) return std::string(texto.substr(0, static_cast<std::size_t>(std::max(largura, 0))));
  std::string r(texto);
  if (r.find(' ') == std::string::npos) return r;
  std::size_t p = 0;  // 0-based scan position
  for (int falta = largura - tamanho; falta > 0; --falta) {
    const std::size_t q = r.find(' ', p);
    if (q != std::string::npos) {
      r.insert(q + 1, 1, ' ');
      p = q + 2;
    } else {
      r.insert(std::min(p, r.size()), 1, ' ');
      p += 1;
    }
  }
  return r;
}

double ArredondaDecimais(std::uint8_t decimais, double valor) { return rtl::RoundDecimalsExtended(decimais, valor); }

rtl::TDateTime PrimeiroDiaMes(rtl::TDateTime valor) {
  rtl::Word a, m, d;
  rtl::DecodeDate(valor, a, m, d);
  return rtl::EncodeDate(a, m, 1);
}

}  // namespace orv::framework
