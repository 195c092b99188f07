/*
 * Lists font family names through fontconfig and caches the list inside a FamilyCache. families()
 * builds an empty pattern, which matches every font, asks for the family property alone, and
 * reduces the result to names. FamilyCache::get receives the enumerator as an argument and
 * releases its mutex while that runs, so a slow enumeration does not hold up callers on the lock.
 */
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace pellora::platform::fonts {
namespace {

constexpr const char* kUnreadable = "暂时无法读取已安装字体";
constexpr const char* kNone = "没有读取到可用字体";

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetFree {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetFree {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

}  // namespace

Result<Families> families() {
  FcConfig* config = FcConfigGetCurrent();
  if (!config)
    return fail(kUnreadable);
  std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
  std::unique_ptr<FcObjectSet, ObjectSetFree> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  if (!pattern || !objects)
    return fail(kUnreadable);
  std::unique_ptr<FcFontSet, FontSetFree> set(FcFontList(config, pattern.get(), objects.get()));
  if (!set)
    return fail(kUnreadable);
  Families names;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* name = nullptr;
    // The name points into the pattern, which the set frees, so it is copied into a string.
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch || !name)
      continue;
    std::string family(reinterpret_cast<const char*>(name));
    if (!family.empty())
      names.push_back(std::move(family));
  }
  // std::unique drops adjacent equals only, so sorting comes first; the faces of one family then
  // collapse to one entry.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

Result<Families> FamilyCache::get(const std::function<Result<Families>()>& enumerate) {
  {
    std::lock_guard lock(mutex_);
    if (kept_)
      return *kept_;
  }
  Result<Families> read;
  try {
    read = enumerate();
  } catch (...) {
    return fail(kUnreadable);
  }
  if (!read)
    return read;
  if (read->empty())
    return fail(kNone);
  std::lock_guard lock(mutex_);
  if (!kept_)
    kept_ = *read;
  return read;
}

}  // namespace pellora::platform::fonts
