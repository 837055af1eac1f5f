#include "survey/json_writer.h"

namespace tavlorn {

void JsonWriter::beginDocument(std::string_view name, int codePage) {
  beginObject();
  key("format").plainText(std::string("tavlorn-").append(name));
  key("version").number(1);
  key("codepage").number(codePage);
}

void JsonWriter::endDocument() {
  endObject();
  out_.push_back('\n');
}

}  // namespace tavlorn
