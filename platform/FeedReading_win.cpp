#include "platform/FeedReading.h"

#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <xmllite.h>
#include <wrl/client.h>

#include <climits>
#include <string>

#include "platform/Handles.h"
#include "text/WideText.h"

namespace {


using CreateXmlReaderFn = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// From the system folder only, never the current or the module's folder.
// Windows 7 without its loader update knows no LOAD_LIBRARY_SEARCH_SYSTEM32:
// there the folder's full path does the same.
HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (HMODULE library = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return library;
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  return ::LoadLibraryExW((std::wstring(folder, length) + L"\\" + name).c_str(), nullptr, 0);
}

// MinGW has no import library for xmllite.dll: each read loads it (the
// system counts the loads) and finds its maker.
CreateXmlReaderFn XmlReaderMaker(const Library& library) {
  if (!library) return nullptr;
  return reinterpret_cast<CreateXmlReaderFn>(
      reinterpret_cast<void*>(::GetProcAddress(library.get(), "CreateXmlReader")));
}

std::string Utf8Of(const WCHAR* text, UINT length) {
  return text ? Utf8FromWide(std::wstring_view(text, length)) : std::string();
}

// The value of what the reader stands on.
std::string ValueOf(IXmlReader& reader) {
  const WCHAR* value = nullptr;
  UINT length = 0;
  if (FAILED(reader.GetValue(&value, &length))) return {};
  return Utf8Of(value, length);
}

}  // namespace

text::FeedRead ReadFeed(std::string_view xml) {
  text::FeedRead read;
  if (xml.size() > UINT_MAX) {
    read.problem = "the feed is too large";
    return read;
  }
  if (text::DeclaresDocumentType(xml)) {
    read.problem = text::kDocumentTypeRefused;
    return read;
  }
  // Before the reader, so that it goes after it.
  const Library library(LoadSystemLibrary(L"xmllite.dll"));
  const CreateXmlReaderFn make = XmlReaderMaker(library);
  Microsoft::WRL::ComPtr<IXmlReader> reader;
  Microsoft::WRL::ComPtr<IStream> stream;
  stream.Attach(::SHCreateMemStream(reinterpret_cast<const BYTE*>(xml.data()), static_cast<UINT>(xml.size())));
  if (!make || !stream ||
      FAILED(make(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.GetAddressOf()), nullptr))) {
    read.problem = "the feed cannot be read here (no XmlLite)";
    return read;
  }
  // Past the titles' depth the document is refused by FeedTitles; the
  // reader's own bound stops anything deeper still before it costs.
  reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  reader->SetProperty(XmlReaderProperty_XmlResolver, 0);
  reader->SetProperty(XmlReaderProperty_MaxElementDepth, text::FeedTitles::kDeepest + 1);
  reader->SetProperty(XmlReaderProperty_MaxEntityExpansion, 0);
  if (FAILED(reader->SetInput(stream.Get()))) {
    read.problem = "the feed cannot be read";
    return read;
  }
  text::FeedTitles titles;
  text::FeedTitles::Next next = text::FeedTitles::Next::GoOn;
  XmlNodeType type = XmlNodeType_None;
  HRESULT result = S_OK;
  // Elements open: a document that ends inside one is cut short, whether
  // or not the reader says so (Wine's does not).
  std::size_t open = 0;
  while (next == text::FeedTitles::Next::GoOn && (result = reader->Read(&type)) == S_OK) {
    switch (type) {
      case XmlNodeType_DocumentType:
        read.problem = text::kDocumentTypeRefused;
        return read;
      case XmlNodeType_Element: {
        const WCHAR* uri = nullptr;
        const WCHAR* name = nullptr;
        UINT uriLength = 0;
        UINT nameLength = 0;
        reader->GetNamespaceUri(&uri, &uriLength);
        reader->GetLocalName(&name, &nameLength);
        const std::string uriText = Utf8Of(uri, uriLength);
        const std::string nameText = Utf8Of(name, nameLength);
        // Asked before the reader moves to an attribute.
        const bool empty = reader->IsEmptyElement() != FALSE;
        std::string typeText;
        if (reader->MoveToAttributeByName(L"type", nullptr) == S_OK) {
          typeText = ValueOf(*reader.Get());
          reader->MoveToElement();
        }
        next = titles.Start(uriText, nameText, typeText);
        if (next == text::FeedTitles::Next::GoOn && empty) next = titles.End();
        else ++open;
        break;
      }
      case XmlNodeType_EndElement:
        --open;
        next = titles.End();
        break;
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
      case XmlNodeType_Whitespace:
        next = titles.Characters(ValueOf(*reader.Get()));
        break;
      default:
        break;
    }
  }
  if (next == text::FeedTitles::Next::Refuse) {
    read.problem = titles.Problem();
  } else if (next == text::FeedTitles::Next::GoOn && (result != S_FALSE || open != 0)) {
    // Not well-formed (ill-formed UTF-8 among the rest), cut short, or a
    // DTD the reader refused in an encoding the prolog check cannot read.
    read.problem = "the feed is not well-formed XML";
  } else {
    read.titles = titles.TakeTitles();
  }
  return read;
}
