// zelocistm: statements: prepare, execute, define, fetch, describe.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "oci.h"
#include "zelocifault.hpp"
#include "zelocifmt.hpp"
#include "zelocihdl.hpp"
#include "zelocilex.hpp"

using namespace zeloci;

namespace {

// A value as text, the way Oracle converts it to a character type.
std::string AsText(const Value& v) {
  // Integers come out in decimal, reals through NumberText, and blobs as hex. Text and every other
  // type give their string v.s as it is.
  switch (v.type) {
    case Value::Integer: return std::to_string(v.i);
    case Value::Real: return NumberText(v.r);
    case Value::Blob: return RawToHex(v.s);
    default: return v.s;
  }
}

// Text is parsed by ToNumber; any other type, such as Null or Blob, gives 932.
double AsNumber(const Value& v) {
  switch (v.type) {
    case Value::Integer: return static_cast<double>(v.i);
    case Value::Real: return v.r;
    case Value::Text: return ToNumber(v.s);
    default: throw Ora(932);
  }
}

// The indicator of a truncated value: its full length, or -2 when an sb2 cannot hold it.
sb2 TruncatedIndicator(size_t fullLength) {
  // The indicator is an sb2, so a full length of 300 is reported as 300, while 40000 exceeds 32767
  // and gives -2.
  return fullLength > static_cast<size_t>(std::numeric_limits<sb2>::max()) ? sb2{-2} : static_cast<sb2>(fullLength);
}

// Writes one value into one define at row offset k. Returns 0, or 1406 when truncated.
int Store(const OCIDefine& d, const Value& v, ub4 k) {
  // Each define is an array of d.size-byte slots. Row k goes into slot k, and its indicator,
  // length and code arrays, when given, are indexed by k as well.
  char* base = static_cast<char*>(d.value) + static_cast<size_t>(d.size) * k;
  sb2* ind = d.indicator ? d.indicator + k : nullptr;
  ub2* len = d.length ? d.length + k : nullptr;
  ub2* code = d.code ? d.code + k : nullptr;
  if (code) *code = 0;
  // A NULL can only be reported through an indicator, so without one the fetch fails with 1405.
  // With one, code gets 1405 but 0 is returned, so the row does not count as truncated.
  if (v.type == Value::Null) {
    if (!ind) throw Ora(1405);
    *ind = OCI_IND_NULL;
    if (code) *code = 1405;
    return 0;
  }
  if (ind) *ind = OCI_IND_NOTNULL;
  int truncated = 0;
  // Copies at most room bytes at offset and records the count copied in the length. When bytes are
  // cut, it flags 1406 and puts the full length in the indicator. When asked, it writes a '\0'
  // right after the copied bytes.
  auto copyBytes = [&](const std::string& bytes, size_t room, size_t offset, bool terminate) {
    size_t n = std::min(bytes.size(), room);
    if (n < bytes.size()) {
      truncated = 1406;
      if (ind) *ind = TruncatedIndicator(bytes.size());
    }
    if (n) std::memcpy(base + offset, bytes.data(), n);
    if (terminate) base[offset + n] = '\0';
    if (len) *len = static_cast<ub2>(n);
    return n;
  };
  switch (d.type) {
    case SQLT_INT: {
      // The number is rounded, then must fit the define's width. For example, 300 into a 1-byte
      // define exceeds 127 and gives 1455. Widths other than 1, 2, 4 and 8 give 3115.
      double x = std::round(AsNumber(v));
      auto put = [&](auto sample) {
        using T = decltype(sample);
        if (x < static_cast<double>(std::numeric_limits<T>::min()) || x > static_cast<double>(std::numeric_limits<T>::max()))
          throw Ora(1455);
        T t = static_cast<T>(x);
        std::memcpy(base, &t, sizeof t);
      };
      switch (d.size) {
        case 1: put(int8_t()); break;
        case 2: put(int16_t()); break;
        case 4: put(int32_t()); break;
        case 8: put(int64_t()); break;
        default: throw Ora(3115);
      }
      if (len) *len = static_cast<ub2>(d.size);
      break;
    }
    case SQLT_FLT: {
      double x = AsNumber(v);
      if (d.size == 8) std::memcpy(base, &x, 8);
      else if (d.size == 4) {
        float f = static_cast<float>(x);
        std::memcpy(base, &f, 4);
      } else {
        throw Ora(3115);
      }
      if (len) *len = static_cast<ub2>(d.size);
      break;
    }
    case SQLT_STR:
      // One byte is kept for the terminator, so a size of 0 holds nothing: always truncated, with
      // length 0. With size 6, "abcdefg" is stored as "abcde\0", length 5, indicator 7.
      if (d.size < 1) {
        truncated = 1406;
        if (ind) *ind = TruncatedIndicator(AsText(v).size());
        if (len) *len = 0;
        break;
      }
      copyBytes(AsText(v), static_cast<size_t>(d.size) - 1, 0, true);
      break;
    case SQLT_CHR:
      copyBytes(AsText(v), static_cast<size_t>(std::max<sb4>(d.size, 0)), 0, false);
      break;
    case SQLT_BIN:
      // The bytes of v.s are copied; when v.s is empty, the value's text form is copied instead.
      copyBytes(v.s.empty() ? AsText(v) : v.s, static_cast<size_t>(std::max<sb4>(d.size, 0)), 0, false);
      break;
    case SQLT_VBI: {
      // The first two bytes hold the length, so a size below 2 cannot hold even that. The value
      // counts as truncated and nothing is written.
      if (d.size < 2) {
        truncated = 1406;
        break;
      }
      // Blob and text bytes are copied raw after the 2-byte prefix, and other types as text. The
      // count copied, at most size - 2, then goes into the prefix in native byte order.
      ub2 n = static_cast<ub2>(copyBytes(v.type == Value::Blob || v.type == Value::Text ? v.s : AsText(v),
                                         static_cast<size_t>(d.size) - 2, 2, false));
      std::memcpy(base, &n, 2);
      break;
    }
    default: throw Ora(3115);
  }
  // The code slot records 1406 only on truncation; the returned 1406 lets Deliver decide the
  // status of the whole fetch.
  if (code && truncated) *code = static_cast<ub2>(truncated);
  return truncated;
}

// Delivers up to nrows rows into the defines. Returns the status of the fetch.
sword Deliver(OCIStmt* st, OCIError* err, ub4 nrows) {
  // Rows are taken from st->next onward, each advancing it, so the next fetch continues where this
  // one stopped. Running out sets 1403 and returns OCI_NO_DATA even when this call already
  // delivered some rows.
  int truncated = 0;
  for (ub4 k = 0; k < nrows; ++k) {
    if (st->next >= st->result.rows.size()) {
      err->Set(Ora(1403));
      return OCI_NO_DATA;
    }
    const std::vector<Value>& row = st->result.rows[st->next];
    for (const auto& d : st->defines) {
      if (d->position > row.size()) throw Ora(1007);
      if (Store(*d, row[d->position - 1], k)) truncated = 1406;
    }
    ++st->next;
  }
  // Truncation is tolerated only when every define has an indicator to report it; the fetch then
  // succeeds with info 24345. Otherwise it fails with 1406, after the rows have already been
  // stored.
  if (truncated) {
    bool allIndicated = true;
    for (const auto& d : st->defines) allIndicated = allIndicated && d->indicator;
    if (!allIndicated) throw Ora(1406);
    err->Set(Ora(24345));
    return OCI_SUCCESS_WITH_INFO;
  }
  return OCI_SUCCESS;
}

// True when the text is not a query; text that does not even lex is left to the execution to report.
bool IsNonQueryText(const std::string& text) {
  // Only text starting with SELECT, WITH or '(' counts as a query. Text that fails to lex returns
  // false, so the execution runs and reports its own error.
  try {
    std::vector<Token> t = Lex(text);
    return !(t[0].is("SELECT") || t[0].is("WITH") || t[0].is("("));
  } catch (const OraError&) {
    return false;
  }
}

}  // namespace

extern "C" {

sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len, ub4 language, ub4) {
  OCIStmt* st = As<OCIStmt>(stmtp, OCI_HTYPE_STMT);
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  if (!st || !err) return OCI_INVALID_HANDLE;
  err->Clear();
  // A null text gives 900, and a syntax other than native, V7 or V8 gives 24315.
  if (!stmt || (language != OCI_NTV_SYNTAX && language != OCI_V7_SYNTAX && language != OCI_V8_SYNTAX)) {
    err->Set(Ora(stmt ? 24315 : 900));
    return OCI_ERROR;
  }
  if (const int code = Fault::PrepareError()) {
    err->Set(Ora(code));
    return OCI_ERROR;
  }
  // Preparing again drops the previous result, fetch position, defines and described params.
  // Defines must therefore be made again after each prepare.
  st->text.assign(reinterpret_cast<const char*>(stmt), stmt_len);
  st->prepared = true;
  st->executed = false;
  st->result = Result();
  st->next = 0;
  st->defines.clear();
  st->params.clear();
  return OCI_SUCCESS;
}

sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4, const OCISnapshot*,
                     OCISnapshot*, ub4) {
  OCISvcCtx* svc = As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
  OCIStmt* st = As<OCIStmt>(stmtp, OCI_HTYPE_STMT);
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  if (!svc || !st || !err) return OCI_INVALID_HANDLE;
  err->Clear();
  sword status = OCI_SUCCESS;
  try {
    if (!st->prepared) throw Ora(24337);
    if (!svc->session || !svc->session->live) throw Ora(1012);
    // Zero iterations means describing without fetching, which only a query allows; other
    // statements give 24333.
    if (iters == 0 && IsNonQueryText(st->text)) throw Ora(24333);
    st->executed = false;
    st->next = 0;
    // Params that OCIParamGet handed out for the previous execution are unregistered and freed
    // here.
    for (auto& p : st->params) Unregister(p.get());
    st->params.clear();
    // Fault::AfterStatement runs whether Execute returns or throws.
    try {
      st->result = svc->session->live->Execute(st->text);
    } catch (...) {
      Fault::AfterStatement();
      throw;
    }
    Fault::AfterStatement();
    st->executed = true;
    // With iters above 0, a query delivers its first iters rows into the defines at once; for
    // other statements iters only matters in the check above.
    if (st->result.query && iters > 0) status = Deliver(st, err, iters);
  } catch (const OraError& e) {
    err->Set(e);
    return OCI_ERROR;
  } catch (const std::exception& e) {
    err->Set(Ora(600, e.what()));
    return OCI_ERROR;
  }
  return status;
}

sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position, dvoid* valuep, sb4 value_sz,
                     ub2 dty, dvoid* indp, ub2* rlenp, ub2* rcodep, ub4) {
  OCIStmt* st = As<OCIStmt>(stmtp, OCI_HTYPE_STMT);
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  if (!st || !err || !defnp) return OCI_INVALID_HANDLE;
  err->Clear();
  // The column count is known only after a query has executed. Before that any non-zero position
  // is accepted, and a position beyond a row gives 1007 when rows are delivered.
  if (position == 0 || (st->executed && st->result.query && position > st->result.columns.size())) {
    err->Set(Ora(1007));
    return OCI_ERROR;
  }
  if (!valuep || value_sz < 0 ||
      (dty != SQLT_INT && dty != SQLT_FLT && dty != SQLT_STR && dty != SQLT_CHR && dty != SQLT_VBI && dty != SQLT_BIN)) {
    err->Set(Ora(3115));
    return OCI_ERROR;
  }
  OCIDefine* d = nullptr;
  // Defining a position again reuses its define and replaces its buffers, so the handle returned
  // earlier stays valid.
  for (auto& existing : st->defines)
    if (existing->position == position) d = existing.get();
  if (!d) {
    st->defines.push_back(std::make_unique<OCIDefine>());
    d = st->defines.back().get();
    d->env = nullptr;
    Register(d);
  }
  d->position = position;
  d->value = valuep;
  d->size = value_sz;
  d->type = dty;
  d->indicator = static_cast<sb2*>(indp);
  d->length = rlenp;
  d->code = rcodep;
  *defnp = d;
  return OCI_SUCCESS;
}

sword OCIStmtFetch(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, ub4) {
  OCIStmt* st = As<OCIStmt>(stmtp, OCI_HTYPE_STMT);
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  if (!st || !err) return OCI_INVALID_HANDLE;
  err->Clear();
  try {
    // Fetching needs an executed query, and only forward fetching exists, so any other orientation
    // also gives 1002.
    if (!st->executed || !st->result.query) throw Ora(1002);
    if (orientation != OCI_FETCH_NEXT && orientation != OCI_DEFAULT) throw Ora(1002);
    // Fetching zero rows does nothing and leaves the position unchanged.
    if (nrows == 0) return OCI_SUCCESS;
    return Deliver(st, err, nrows);
  } catch (const OraError& e) {
    err->Set(e);
    return OCI_ERROR;
  }
}

sword OCIParamGet(const dvoid* hndlp, ub4 htype, OCIError* errhp, dvoid** parmdpp, ub4 pos) {
  OCIStmt* st = htype == OCI_HTYPE_STMT ? As<OCIStmt>(hndlp, OCI_HTYPE_STMT) : nullptr;
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  if (!st || !err || !parmdpp) return OCI_INVALID_HANDLE;
  err->Clear();
  if (!st->executed || !st->result.query) {
    err->Set(Ora(24338));
    return OCI_ERROR;
  }
  if (pos == 0 || pos > st->result.columns.size()) {
    err->Set(Ora(24334));
    return OCI_ERROR;
  }
  // The describe is derived from the rows already fetched. Its size is the longest text form, at
  // least 1 and at most 4000: values "ab" and "abcdef" give 6. The type is set from a non-null
  // value while it is still SQLT_CHR and width is 1: a Blob gives SQLT_BIN, Text gives SQLT_CHR,
  // anything else SQLT_NUM.
  auto p = std::make_unique<OCIParam>();
  p->name = st->result.columns[pos - 1];
  size_t width = 1;
  for (const auto& row : st->result.rows) {
    const Value& v = row[pos - 1];
    if (v.type == Value::Null) continue;
    if (p->dataType == SQLT_CHR && width == 1)
      p->dataType = v.type == Value::Blob ? SQLT_BIN : v.type == Value::Text ? SQLT_CHR : SQLT_NUM;
    width = std::max(width, AsText(v).size());
  }
  p->dataSize = static_cast<ub2>(std::min<size_t>(width, 4000));
  // The statement owns the param in st->params until its next execute unregisters and frees it.
  Register(p.get());
  *parmdpp = p.get();
  st->params.push_back(std::move(p));
  return OCI_SUCCESS;
}

}  // extern "C"
