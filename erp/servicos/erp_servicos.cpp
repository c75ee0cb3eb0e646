// erp-servicos: the outside services the libraries call, stood in for on this machine (what
// they answer: servicos.h).
//   erp-servicos [--port N]
// Listens on 127.0.0.1, port N (default 8790, the demo database's address; 0: a free port),
// writes "erp-servicos: http://127.0.0.1:PORT" on its first line of standard output and serves
// until it gets SIGINT or SIGTERM.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <string>

#include "erp/servicos/servicos.h"

namespace {
int g_fim[2] = {-1, -1};  // the self-pipe of the stopping signals
}  // namespace

int main(int argc, char** argv) {
  int porta = 8790;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) {
      const std::string v = argv[++i];
      if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) > 65535) {
        std::cerr << "erp-servicos: --port expects N, a port from 0 to 65535, not \"" << v << "\"\n";
        return 2;
      }
      porta = std::stoi(v);
    } else {
      std::cerr << "usage: erp-servicos [--port N]\n";
      return 2;
    }
  }
  // A signal, in whichever thread it lands, wakes the main thread through the pipe.
  if (pipe(g_fim) != 0) return 1;
  struct sigaction acao {};
  acao.sa_handler = [](int) {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = write(g_fim[1], &c, 1);
  };
  sigemptyset(&acao.sa_mask);
  sigaction(SIGINT, &acao, nullptr);
  sigaction(SIGTERM, &acao, nullptr);
  orv::erp::servicos::TServicos servicos;
  if (!servicos.Inicia(porta)) {
    std::cerr << "erp-servicos: cannot listen on 127.0.0.1:" << porta << "\n";
    return 1;
  }
  std::cout << "erp-servicos: http://127.0.0.1:" << servicos.Porta() << std::endl;
  char c = 0;
  while (read(g_fim[0], &c, 1) < 0 && errno == EINTR) {
  }
  servicos.Para();
  return 0;
}
