// The keys of a screen as data: each row names a key, or a range of keys in
// the order of Key::order (F1 to F7), and the command they carry out on the
// screen's own context (the whole TimeClock for the main screen, the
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
  using Command = void (*)(Context& context, Key key);

  struct Row {
    Row(std::string row_name, Key key, Command row_command)
        : name(std::move(row_name)), first(key), last(key), command(row_command) {}
    Row(std::string row_name, Key first_key, Key last_key, Command row_command)
        : name(std::move(row_name)), first(first_key), last(last_key), command(row_command) {}

    bool Takes(Key key) const {
      const int place = key.order();
      return place >= 0 && first.order() <= place && place <= last.order();
    }

    std::string name;  // as a person names the keys: "F1-F7", "Ctrl+PgUp"
    Key first, last;
    Command command;
  };

  KeyTable(std::initializer_list<Row> rows) : rows_(rows) {}

  // The first row that takes `key`; nullptr when none does.
  const Row* Find(Key key) const {
    for (const Row& row : rows_) {
      if (row.Takes(key)) return &row;
    }
    return nullptr;
  }

  // Carries out the command of `key`'s row; false when no row takes it.
  bool CarryOut(Context& context, Key key) const {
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
