// zelkmsgi: the catalog implementation that finds and reads the resource module.
#ifndef ZELKMSGI_HPP
#define ZELKMSGI_HPP

#include "zelkmsgs.hpp"
#include "zelkstr.hpp"

class ZelModuleImpl;

class ZelMessageCatalogImpl : public ZelMessageSource {
 public:
  ZelMessageCatalogImpl();
  virtual ~ZelMessageCatalogImpl();
  ZelMessageCatalogImpl(const ZelMessageCatalogImpl&) = delete;
  ZelMessageCatalogImpl& operator=(const ZelMessageCatalogImpl&) = delete;

  // Names the module ("zelkm" reads "zelbr") plus the installation language and
  // loads it, unless an earlier catalog of the process already decided the module.
  // Throws ZelOSException ("LoadLibrary", system error code) when it cannot be loaded.
  void Open(const ZelString& catName);

  ZelString LoadMessage(ZelMsgNumber number) override;
  // The raw text of number in the process's module, empty when there is none.
  ZelString String(ZelMsgNumber number);

  const ZelString& Name() const { return _szName; }

 private:
  ZelString _szName;              // resource module name, e.g. "zelbrenu"
  static ZelModuleImpl* _impl;    // the one module of the process; set by the first Open
};

#endif
