#pragma once
// The steps of an action done so far, each with what puts it back: an action that touches several
// files is made whole or put back whole.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class Undo {
 public:
  void Add(std::wstring step, std::function<void()> back) { steps_.push_back({std::move(step), std::move(back)}); }
  // Puts back what was done, latest first; the steps that could not be put back.
  std::vector<std::wstring> Run() {
    std::vector<std::wstring> failed;
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
      try {
        it->second();
      } catch (...) {
        if (std::find(failed.begin(), failed.end(), it->first) == failed.end()) failed.push_back(it->first);
      }
    }
    steps_.clear();
    return failed;
  }
  bool empty() const { return steps_.empty(); }

 private:
  std::vector<std::pair<std::wstring, std::function<void()>>> steps_;
};

}  // namespace kestrune
