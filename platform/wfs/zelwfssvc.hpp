// zelwfssvc: the local execution service of one runtime database.
#ifndef ZELWFSSVC_HPP
#define ZELWFSSVC_HPP

#include <memory>

#include "zelwfs.hpp"
#include "zelwfsdb.hpp"

// A service for the database at address; not logged on.
std::unique_ptr<ZelWfsExecutionService> ZelWfsMakeService(const ZelWfsDbAddress& address);

#endif
