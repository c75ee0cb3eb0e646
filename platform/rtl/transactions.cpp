#include "platform/rtl/transactions.h"

#include <algorithm>
#include <vector>

namespace orv::rtl {
namespace {

std::vector<const TTransactionHolder*>& Holders() {
  static std::vector<const TTransactionHolder*> holders;
  return holders;
}

}  // namespace

void AddTransactionHolder(const TTransactionHolder& holder) { Holders().push_back(&holder); }

void RemoveTransactionHolder(const TTransactionHolder& holder) { std::erase(Holders(), &holder); }

const TTransactionHolder* OpenTransaction() {
  for (const TTransactionHolder* h : Holders())
    if (h->TransactionOpen()) return h;
  return nullptr;
}

}  // namespace orv::rtl
