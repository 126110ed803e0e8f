#pragma once
// The library's parameter interface, which every frame filter implements, and its records.
#include <cstddef>
#include <cstdint>

#include "com/variant.h"
#include "dialogs/win_types.h"

// One parameter, 124 bytes: UTF-16 name (at most 29 code units), kind code and kind name.
struct ParameterDesc {
  WCHAR name[30];
  std::int32_t typeCode;
  WCHAR typeName[30];
};
static_assert(sizeof(ParameterDesc) == 124 && offsetof(ParameterDesc, typeCode) == 60 &&
              offsetof(ParameterDesc, typeName) == 64);

enum ParameterTypeCode : std::int32_t { ParamTypeLong = 0, ParamTypeBoolean = 1 };

// Results of the parameter operations.
enum ParamResult : std::int32_t {
  ParamOk = 0,
  ParamNotFound = 1,  // no parameter of that name; nothing to save
  ParamBadType = 2,   // the VARIANT does not convert to the parameter's kind; a restore failed
  ParamBadValue = 3,  // value not allowed; a null argument
  ParamBusy = 4,      // the value cannot change while the stream runs
};

namespace GrabLib {

class IParameterCtrl {
 public:
  virtual ~IParameterCtrl() = default;                                                            // 0
  virtual std::int32_t getValue(const WCHAR* name, VARIANT* value) = 0;                       // 1
  virtual void lock() = 0;                                                                        // 2
  virtual void unlock() = 0;                                                                      // 3
  virtual bool hasDialog() = 0;                                                                   // 4
  virtual bool showDialog(HWND parent) = 0;                                                       // 5
  virtual bool getParameterDesc(std::uint32_t index, ParameterDesc* desc) = 0;                    // 6
  virtual std::int32_t setValue(const WCHAR* name, VARIANT* value) = 0;                       // 7
  virtual std::int32_t auxOpA(const WCHAR* name, std::int32_t first, std::int32_t second) = 0;  // 8
  virtual std::int32_t auxOpB(const WCHAR* name, std::int32_t value) = 0;                     // 9
  virtual std::int32_t auxOpC(const WCHAR* name, std::int32_t first, std::int32_t second) = 0;  // 10
  // The snapshot text in task memory that the caller frees.
  virtual std::int32_t saveParameters(WCHAR** snapshot) = 0;                                 // 11
  virtual std::int32_t restoreParameters(const WCHAR* snapshot) = 0;                         // 12
};

}  // namespace GrabLib
