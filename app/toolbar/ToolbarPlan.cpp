/*
 * Turns a request into an ordered list of file steps by editing the bytes it carries. DocumentBar
 * lets WriteButtonSets work on an ini document and turns a refused edit into an exception, so a
 * value that cannot be stored ends the planning before a plan is returned.
 */
#include "toolbar/ToolbarPlan.h"

#include "platform/Error.h"
#include "platform/Lines.h"

namespace kestrune::toolbar {

namespace {

// The button section of a file being written.
class DocumentBar final : public ButtonBar {
 public:
  DocumentBar(ini::Document& doc, const std::wstring& path) : doc_(doc), path_(path) {}
  std::wstring Read(const std::wstring& key) const override { return doc_.Get(kButtonSection, key, L""); }
  void Write(const std::wstring& key, const std::wstring& value) override {
    ini::RaiseEditError(doc_.Set(kButtonSection, key, value), path_, value);
  }
  void Delete(const std::wstring& key) override {
    if (!doc_.Remove(kButtonSection, key)) throw UnableToWrite(path_);
  }

 private:
  // Held by reference: the document and the path must outlive the bar.
  ini::Document& doc_;
  const std::wstring& path_;
};

}  // namespace

files::Plan ToolbarSteps(const ToolbarRequest& r, const ini::Charset& charset) {
  files::Plan plan;
  plan.onFailure = files::OnFailure::KeepDone;
  const std::wstring& target = r.own ? r.own->path : r.buttonFile;
  // The edits start from the bytes the text copy will have, because the last step replaces that
  // copy whole.
  ini::Document doc(r.own ? files::TextCopyOf(r.buttonBytes) : r.buttonBytes, charset);
  DocumentBar bar(doc, target);
  WriteButtonSets(bar, r.buttonNames, r.sets);
  if (r.own) {
    plan.TextCopy(target, r.buttonFile, target);
    if (r.own->settings) {
      const auto& [path, bytes] = *r.own->settings;
      ini::Document settings(bytes, charset);
      ini::RaiseEditError(settings.Set(L"USER PREFS", L"Button Set", r.own->set), path, r.own->set);
      plan.Replace(path, path, settings.bytes());
    }
    if (r.own->buttonList) plan.ExtendList(*r.own->buttonList, *r.own->buttonList, *r.own->buttonList, r.own->entry);
  }
  // The sets last, into the file as the copy made it.
  plan.Replace(target, target, doc.bytes());
  return plan;
}

}  // namespace kestrune::toolbar
