// The JSON writer: commas and line breaks from the writer, values from the
// caller, also when the text is taken out between two calls.
#include "survey/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlorn {
namespace {

TEST(JsonWriter, PutsTheCommasAndTheLayoutsLineBreaksBetweenWhatItIsGiven) {
  std::string out;
  std::string written;
  JsonWriter json(out);
  // The owner may take the text out at any point.
  const auto takeOut = [&] {
    written += out;
    out.clear();
  };
  json.beginDocument("test", 437);
  json.key("empty").beginArray(JsonWriter::Layout::kRecords);
  json.endArray();
  json.key("records").beginArray(JsonWriter::Layout::kRecords);
  takeOut();
  for (int i = 1; i <= 2; ++i) {
    json.beginObject();
    json.key("n").number(i);
    json.key("lines").beginArray(JsonWriter::Layout::kLines);
    json.plainText("a");
    takeOut();
    json.value() += "\"b\\u0001\"";
    json.endArray();
    json.key("none").beginArray();
    json.endArray();
    json.key("inline").beginArray();
    json.boolean(true);
    json.null();
    json.number(std::size_t{7});
    json.endArray();
    json.key("object").beginObject();
    json.endObject();
    json.endObject();
    takeOut();
  }
  json.endArray();
  json.key("end").value() += "0.250";
  json.endDocument();
  takeOut();
  EXPECT_EQ(written,
            "{\"format\":\"tavlorn-test\",\"version\":1,\"codepage\":437,\"empty\":[\n],"
            "\"records\":[\n"
            "{\"n\":1,\"lines\":[\n\"a\",\n\"b\\u0001\"],\"none\":[],\"inline\":[true,null,7],"
            "\"object\":{}},\n"
            "{\"n\":2,\"lines\":[\n\"a\",\n\"b\\u0001\"],\"none\":[],\"inline\":[true,null,7],"
            "\"object\":{}}\n"
            "],\"end\":0.250}\n");
}

}  // namespace
}  // namespace tavlorn
