// zelkmsgi: locating the resource module of a catalog and reading its strings.
#include "zelkmsgi.hpp"

#include "zelkdbg.hpp"
#include "zelkexc.hpp"
#include "zelkmodi.hpp"
#include "zelkprf.hpp"
#include "zelktrc.hpp"

namespace {
const unsigned long kKernel = 0x1;
const int kStringBufferSize = 1024;  // a loaded text holds at most 1023 bytes
}  // namespace

ZelModuleImpl* ZelMessageCatalogImpl::_impl = nullptr;

ZelMessageCatalogImpl::ZelMessageCatalogImpl() : ZelMessageSource(true) {}

ZelMessageCatalogImpl::~ZelMessageCatalogImpl() = default;

void ZelMessageCatalogImpl::Open(const ZelString& catName) {
  ZEL_ASSERT(!catName.IsNull());
  // The kernel's catalog "zelkm" lives in the module family "zelbr".
  ZelString name = (catName == ZelString("zelkm")) ? ZelString("zelbr") : catName;
  name += ZelProfile::Language();
  _szName = name;

  // The first catalog of the process decides the module; later ones share it.
  if (_impl != nullptr) return;

  ZEL_TRACE(33, 0x40, kKernel, "ZelMessageCatalogImpl::Open",
            "ZelMessageCatalogImpl::Open(" << name << ")");
  // Stays set even when loading fails, so that later catalogs do not retry.
  _impl = new ZelModuleImpl;
  int rc = _impl->Load(name);
  if (rc != 0) {
    ZEL_TRACE(1, 0x4, kKernel, "ZelMessageCatalogImpl::Open",
              "LoadLibrary" << "( " << " Name=" << name << " Rc=" << rc << " )");
    // The service text names what was looked for and where, so that the one line a
    // program prints on this failure is enough to mend it.
    zelkThrow(ZelOSException(ZEL_ORIGIN("ZelMessageCatalogImpl::Open"),
                             ZelString("LoadLibrary(") + _impl->Failure() + ")", rc, 0));
  }
}

ZelString ZelMessageCatalogImpl::String(ZelMsgNumber number) {
  ZEL_ASSERT(_impl != 0);
  char buffer[kStringBufferSize] = {};
  int error = 0;
  int loaded = _impl->String(number, buffer, kStringBufferSize, &error);
  if (loaded == 0 && error != 0) {
    ZEL_TRACE(1, 0x4, kKernel, "ZelMessageCatalogImpl::String",
              "Error " << error << " loading string " << number);
  }
  return ZelString(buffer);
}

ZelString ZelMessageCatalogImpl::LoadMessage(ZelMsgNumber number) {
  if (number == 0) {
    ZEL_TRACE(5, 0x40, kKernel, "ZelMessageCatalogImpl::LoadMessage",
              "MessageID is 0, return empty string");
    return ZelString("");
  }
  ZelString text = String(number);
  if (text.IsNull() || text.Length() == 0) {
    ZEL_TRACE(1, 0x2, kKernel, "ZelMessageCatalogImpl::LoadMessage",
              "Message string or catalog not found for messageID = " << number);
    return ZelString();
  }
  return text;
}
