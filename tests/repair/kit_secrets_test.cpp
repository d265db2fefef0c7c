// The capture's placeholders found back in a repaired store: each type comes
// out as the placeholder's text for apply.sh; what cannot be put back whole
// stops the kit.

#include "repair/kit_secrets.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Placeholders from one capture. kSecrets pairs each one with the property-list type it was
// captured as, and markSecretsForKit checks that type against the value it finds the placeholder
// in.
const std::string kText = "@@corvane-secret:20261211-1-42:1:1@@";
const std::string kData = "@@corvane-secret:20261211-1-42:1:2@@";
const std::string kNumber = "@@corvane-secret:20261211-1-42:3:17@@";
const std::string kArray = "@@corvane-secret:20261211-1-42:1:4@@";
const std::string kDictionary = "@@corvane-secret:20261211-1-42:1:5@@";
const std::string kUrl = "@@corvane-secret:20261211-1-42:1:6@@";

const std::vector<CapturedSecret> kSecrets = {{kText, "string"}, {kData, "data"},       {kNumber, "integer"},
                                              {kArray, "array"}, {kDictionary, "dict"}, {kUrl, "string"}};

TEST(KitSecrets, EachTypeBecomesItsPlaceholderWhereverTheRepairPutIt) {
  // An integer cannot hold the placeholder's text, so the integer form is this number. PIN below
  // stores exactly that number, and it must come back as kNumber.
  EXPECT_EQ(secretMarkerNumber(kNumber), "-731900003000017");
  Dictionary inner;
  inner.set("corvane-secret", kDictionary);
  Dictionary ppp;
  ppp.set("AuthPassword", kText);
  ppp.set("SharedSecret", Data{kData});
  ppp.set("PIN", int64_t{-731900003000017});
  ppp.set("AuthSecretList", Value::strings({kArray}));
  ppp.set("Store", Value(inner));
  // The placeholder sits inside a longer string, yet the whole value is expected to come back as
  // kUrl alone.
  ppp.set("ProxyAutoConfigURLString", "http://bob:" + kUrl + "@proxy/x.pac");
  // Holds no placeholder, so it must stay the integer 8080.
  ppp.set("Port", 8080);
  Dictionary store;
  store.set("PPP", Value(ppp));
  store.set("Copy", Value(ppp));  // the builder may copy a dictionary elsewhere

  const Result<MarkedSecrets> marked = markSecretsForKit(Value(store), kSecrets);
  ASSERT_TRUE(marked.has_value()) << sentenceOf(marked);
  for (const char* where : {"PPP", "Copy"}) {
    const Value& out = marked->store[where];
    EXPECT_EQ(out["AuthPassword"].text(), kText);
    EXPECT_EQ(out["SharedSecret"].text(), kData);
    EXPECT_EQ(out["PIN"].text(), kNumber);
    EXPECT_EQ(out["AuthSecretList"].text(), kArray);
    EXPECT_EQ(out["Store"].text(), kDictionary);
    EXPECT_EQ(out["ProxyAutoConfigURLString"].text(), kUrl);
    EXPECT_EQ(out["Port"].intValue(), 8080);
  }
  // Six distinct placeholders, though each was found twice, once under PPP and once under Copy.
  EXPECT_EQ(marked->placeholders.size(), 6u);
}

TEST(KitSecrets, WhatCannotBePutBackWholeStopsTheKit) {
  // A placeholder that kSecrets does not list.
  const std::string foreign = "@@corvane-secret:20200101-9-9:1:1@@";
  struct Case {
    const char* what;
    Value store;
    const char* message;
  };
  Dictionary keyed;
  keyed.set("x" + kText, 1);
  // Each store holds a placeholder in a form that cannot be put back whole, and the error sentence
  // must quote the given fragment.
  const Case cases[] = {
      {"another capture's", Value(Value::strings({foreign})), "does not list"},
      {"a text as data", Value(Data{kText}), "type string, not data"},
      {"two in one text", Value(kUrl + " " + kText), "two different"},
      {"inside data", Value(Data{"x" + kData}), "cannot be put back whole"},
      {"in a key", Value(keyed), "in a key"},
  };
  for (const Case& c : cases) {
    const Result<MarkedSecrets> marked = markSecretsForKit(c.store, kSecrets);
    EXPECT_FALSE(marked.has_value()) << c.what;
    EXPECT_NE(sentenceOf(marked).find(c.message), std::string::npos) << c.what << ": " << sentenceOf(marked);
  }
}

}  // namespace
}  // namespace corvane
