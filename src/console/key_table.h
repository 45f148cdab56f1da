// The keys of a screen as data: each row names a key, or a range of keys in
// the order of keys::Order (F1 to F7), and the command they carry out on the
// screen's own context (the time clock's State for the main screen, the
// menu's or the browser's for theirs). Rows are tried in order; at most one
// command runs.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/keys.h"

namespace zv {

template <typename Context>
class KeyTable {
 public:
  // The command gets the key that chose it (for a range: which of its keys).
  using Command = void (*)(Context& context, const std::string& key);

  struct Row {
    Row(std::string row_name, std::string key, Command row_command)
        : name(std::move(row_name)), first(key), last(std::move(key)), command(row_command) {}
    Row(std::string row_name, std::string first_key, std::string last_key, Command row_command)
        : name(std::move(row_name)),
          first(std::move(first_key)),
          last(std::move(last_key)),
          command(row_command) {}

    bool Takes(const std::string& key) const {
      const int place = keys::Order(key);
      return place >= 0 && keys::Order(first) <= place && place <= keys::Order(last);
    }

    std::string name;  // as a person names the keys: "F1-F7", "Ctrl+PgUp"
    std::string first, last;
    Command command;
  };

  KeyTable(std::initializer_list<Row> rows) : rows_(rows) {}

  // The first row that takes `key`; nullptr when none does.
  const Row* Find(const std::string& key) const {
    for (const Row& row : rows_) {
      if (row.Takes(key)) return &row;
    }
    return nullptr;
  }

  // Carries out the command of `key`'s row; false when no row takes it.
  bool CarryOut(Context& context, const std::string& key) const {
    const Row* row = Find(key);
    if (row == nullptr) return false;
    row->command(context, key);
    return true;
  }

  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

}  // namespace zv
