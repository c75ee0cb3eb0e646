#include "platform/print/impressao.h"

#include <algorithm>
#include <map>

#include "platform/print/escp.h"
#include "platform/print/texto.h"
#include "platform/report/pdf.h"

namespace orv::print {

namespace {

constexpr double kPixelsPorPolegada = 96;
constexpr const char* kFace = "DejaVu Sans Mono";

// The face's advance at a size, in pixels, as the report layer measures it.
double AvancoDaFace(double tamanho) {
  report::Font f;
  f.Name = kFace;
  f.Size = tamanho;
  return report::TextWidth(f, "M");
}

}  // namespace

report::Document PaginasDoTrabalho(const TTrabalhoTexto& trabalho) {
  report::Document d;
  d.Title = trabalho.Titulo;
  int numero = 0;
  for (const TPaginaTexto& pagina : trabalho.Paginas) {
    const TGeometria& g = pagina.Geometria;
    report::Page p;
    p.Number = ++numero;
    p.Width = LarguraFolha(g) * kPixelsPorPolegada;
    p.Height = AlturaFolha(g) * kPixelsPorPolegada;
    const double altura_linha = kPixelsPorPolegada / LinhasPorPolegada(g.LPP);
    const double cpi = CaracteresPorPolegada(g.FonteTamanhoPadrao);
    std::map<double, double> avancos;  // by size: measuring sets up a drawing surface
    auto Avanco = [&avancos](double tamanho) {
      auto it = avancos.find(tamanho);
      return it != avancos.end() ? it->second : avancos[tamanho] = AvancoDaFace(tamanho);
    };
    for (const TEscritaFolha& e : EscritasNaFolha(pagina)) {
      const TOperacao& op = *e.Operacao;
      const TPasso passo = PassoDaEscrita(op);
      const double largura_caractere = passo.LarguraCaractere() * kPixelsPorPolegada;
      report::Font fonte;
      fonte.Name = kFace;
      // The glyphs fill most of the line's height and are as wide as the pitch.
      fonte.Size = altura_linha * 0.75 * 72 / kPixelsPorPolegada;
      fonte.Stretch = largura_caractere / Avanco(fonte.Size);
      fonte.Bold = op.Fontes.Contem(TFonte::negrito);
      fonte.Italic = op.Fontes.Contem(TFonte::italico);
      fonte.Underline = op.Fontes.Contem(TFonte::sublinhado);
      const double x = (e.Coluna - 1) / cpi * kPixelsPorPolegada;
      // One item a character, each at its own place: the pitch is the printer's, whatever the
      // face's metrics at that size.
      for (std::size_t k = 0; k < e.Caracteres.size(); ++k) {
        if (e.Caracteres[k] == " " && !fonte.Underline) continue;
        report::PageItem item;
        item.Kind = report::ItemKind::Text;
        item.Name = trabalho.Componente + ":" + std::to_string(e.Linha) + ":" + std::to_string(e.Coluna);
        item.Text = e.Caracteres[k];
        item.X = x + static_cast<double>(k) * largura_caractere;
        item.Y = (e.Linha - 1) * altura_linha;
        item.Width = largura_caractere;
        item.Height = altura_linha;
        item.Font = fonte;
        p.Items.push_back(std::move(item));
      }
    }
    if (d.Pages.empty()) {
      d.Width = p.Width;
      d.Height = p.Height;
    }
    d.Pages.push_back(std::move(p));
  }
  return d;
}

void AcrescentaPaginas(report::Document& previa, const TTrabalhoTexto& trabalho) {
  for (report::Page& p : PaginasDoTrabalho(trabalho).Pages) {
    if (previa.Pages.empty()) {
      previa.Width = p.Width;
      previa.Height = p.Height;
      previa.Title = trabalho.Titulo;
    }
    p.Number = previa.PageCount() + 1;
    previa.Pages.push_back(std::move(p));
  }
}

report::PrintJob ImpressaoDoTrabalho(const TTrabalhoTexto& trabalho) {
  report::Document paginas = PaginasDoTrabalho(trabalho);
  report::PrintJob job;
  job.Title = trabalho.Titulo;
  job.Pdf = report::RenderPdf(paginas);
  job.Pages = std::move(paginas.Pages);
  job.PageCount = static_cast<int>(job.Pages.size());
  if (trabalho.Modo == TModoImpressora::Epson) job.Raw = EscPDoTrabalho(trabalho);
  job.Text = TextoDoTrabalho(trabalho);
  return job;
}

}  // namespace orv::print
