#pragma once
// Free routines for fixed-width text output and dates. None touches the database or the
// screen. Blank means U+0020 only; lengths count bytes, which is characters for the ASCII
// texts the print layouts place (a UTF-8 letter such as "ç" counts as two).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/types.h"

namespace orv::framework {

struct TDataHoraDecodificada {
  std::uint16_t Ano = 0;
  std::uint16_t Mes = 0;
  std::uint16_t Dia = 0;
  std::uint16_t Hora = 0;
  std::uint16_t Minuto = 0;
  std::uint16_t Segundo = 0;
  std::uint16_t Milissegundo = 0;
};

// Only the characters '0' to '9', in order.
std::string ApenasDigitos(std::string_view texto);
// The trimmed text preceded by blanks up to the width; never cut when longer.
std::string AlinhaDireita(std::string_view texto, int largura);
std::string TiraEspacos(std::string_view texto);
std::string TiraEspacosEsquerda(std::string_view texto);
std::string TiraEspacosDireita(std::string_view texto);
// Repeated count times; empty for a count of 0 or less.
std::string ReplicaCaractere(char caractere, int quantidade);
std::string ReplicaTexto(std::string_view texto, int quantidade);
// "Janeiro" .. "Dezembro"; the empty text outside 1..12.
std::string NomeMes(std::uint8_t mes);
TDataHoraDecodificada DecodificaDataHora(rtl::TDateTime valor);
// Widens the gaps of the text up to the width (each blank from the left gains one, the last
// gap takes the rest); a text at least as long as the width is cut to it; one without blanks
// is returned as it is.
std::string JustificaTexto(std::string_view texto, int largura);
// The value times 10^decimals in extended precision, rounded with ties to even, divided again.
double ArredondaDecimais(std::uint8_t decimais, double valor);
// Day 1 of the value's month, at midnight.
rtl::TDateTime PrimeiroDiaMes(rtl::TDateTime valor);

}  // namespace orv::framework
