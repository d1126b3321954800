// zelwfsevt: the subscribers of one kind of event, called in the order they subscribed.
#ifndef ZELWFSEVT_HPP
#define ZELWFSEVT_HPP

#include <cstdint>
#include <utility>
#include <vector>

template <class Events>
class ZelWfsEventHub {
 public:
  int32_t Add(Events events) {
    _subscribers.emplace_back(++_lLastId, std::move(events));
    return _lLastId;
  }
  void Remove(int32_t id) {
    for (auto it = _subscribers.begin(); it != _subscribers.end(); ++it)
      if (it->first == id) { _subscribers.erase(it); return; }
  }
  // Calls call(events) for each subscriber with a handler; a handler may subscribe or
  // unsubscribe, so it walks a copy.
  template <class Call>
  void Each(Call call) const {
    const auto subscribers = _subscribers;
    for (const auto& s : subscribers) call(s.second);
  }

 private:
  std::vector<std::pair<int32_t, Events>> _subscribers;
  int32_t _lLastId = 0;
};

#endif
