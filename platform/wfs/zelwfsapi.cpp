// zelwfsapi: the main API object: the execution services of the configurations.
#include <vector>

#include "zelwfs.hpp"
#include "zelwfsevt.hpp"
#include "zelwfssvc.hpp"

namespace {

class Api : public ZelWfsApi {
 public:
  // Subscribers may be gone by now: the services are logged off without events.
  ~Api() override {
    _events = {};
    Shutdown();
  }

  int32_t CheckConfiguration(const std::string& name) override {
    if (_bShutDown) return ZelWfsRc::kShutDown;
    ZelWfsDbAddress address;
    // An empty name is refused here, although ZelWfsDbAddressOf would read an empty name as the
    // current configuration.
    return !name.empty() && ZelWfsDbAddressOf(name, address) ? ZelWfsRc::kOk : ZelWfsRc::kConfigurationInvalid;
  }

  int32_t Connect(const std::string& configuration, int32_t* index) override {
    if (_bShutDown) return ZelWfsRc::kShutDown;
    ZelWfsDbAddress address;
    if (!ZelWfsDbAddressOf(configuration, address)) return ZelWfsRc::kConfigurationInvalid;
    for (size_t i = 0; i < _services.size(); ++i) {
      // Services are keyed by address.system, the configuration the profile resolved to. Two names
      // that resolve to the same one share a single service.
      if (_services[i].first == address.system) {
        if (index) *index = static_cast<int32_t>(i);
        return ZelWfsRc::kOk;
      }
    }
    // A new service is appended, so existing indices stay valid. Subscribers learn its index only
    // after it is in place.
    _services.emplace_back(address.system, ZelWfsMakeService(address));
    const int32_t added = Count() - 1;
    if (index) *index = added;
    _events.Each([added](const ZelWfsApiEvents& e) { if (e.newExecutionService) e.newExecutionService(added); });
    return ZelWfsRc::kOk;
  }

  int32_t Count() const override { return static_cast<int32_t>(_services.size()); }
  ZelWfsExecutionService* ExecutionService(int32_t index) const override {
    return index >= 0 && index < Count() ? _services[index].second.get() : nullptr;
  }

  int32_t Shutdown() override {
    if (_bShutDown) return ZelWfsRc::kShutDown;
    _bShutDown = true;
    // Walks from the end and pops each service, so every removal event names the last index, which
    // is the one being dropped.
    for (int32_t i = Count() - 1; i >= 0; --i) {
      ZelWfsExecutionService& service = *_services[i].second;
      // A logged-on service is logged off before it is destroyed.
      if (service.IsLoggedOn()) service.Logoff();
      _events.Each([i](const ZelWfsApiEvents& e) { if (e.executionServiceRemove) e.executionServiceRemove(i); });
      _services.pop_back();
    }
    return ZelWfsRc::kOk;
  }

  int32_t Subscribe(ZelWfsApiEvents events) override { return _events.Add(std::move(events)); }
  void Unsubscribe(int32_t id) override { _events.Remove(id); }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<ZelWfsExecutionService>>> _services;   // by configuration
  ZelWfsEventHub<ZelWfsApiEvents> _events;
  bool _bShutDown = false;
};

}  // namespace

std::unique_ptr<ZelWfsApi> ZelWfsApi::Create() { return std::make_unique<Api>(); }
