#include "formats/ssh_key_file.h"

#include <gtest/gtest.h>

#include <string>

namespace formats {
namespace {

// Keys made for these tests alone (ssh-keygen and openssl), never used by any board.
// kEd25519 (OpenSSH format, as the board writes it)
const std::string kEd25519 =
    "-----BEGIN OPENSSH PRIVATE KEY-----\n"
    "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2gtZW\n"
    "QyNTUxOQAAACBOiR79w7fBj56nFSYU/gRXHwqCDg+M83Di0t/WSLBt2AAAAIiO2Q18jtkN\n"
    "fAAAAAtzc2gtZWQyNTUxOQAAACBOiR79w7fBj56nFSYU/gRXHwqCDg+M83Di0t/WSLBt2A\n"
    "AAAEAj+gkmDtA8kdJhuJi0Y9l9Ak857TOL5SXc4VkYMOxOAE6JHv3Dt8GPnqcVJhT+BFcf\n"
    "CoIOD4zzcOLS39ZIsG3YAAAAAAECAwQF\n"
    "-----END OPENSSH PRIVATE KEY-----\n";
// kRsaPkcs8 (PKCS#8, as the board writes an RSA key)
const std::string kRsaPkcs8 =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIICdwIBADANBgkqhkiG9w0BAQEFAASCAmEwggJdAgEAAoGBAPQOqajP8jn2Xlhf\n"
    "YG5M8BQQaFooMov5Wr3stS8Szny2Qf/p1IYzzeuYJ9TOMOy8v0xDG05yDcuwUh3e\n"
    "rLWE+Vqi+6Jq7ocDK3P/fnObB/sqqUtpkzKfgrgfnKAzQ2gTKBnVx4mtSYMGZlyW\n"
    "FlzRRuMQOb8aw0VVFtyif5mUL7+XAgMBAAECgYEAsWynco4aLoEo/V35ILbWIf/7\n"
    "nO90L8ZLbZ9T6LDnZEqrmHxJgHbQ0OGAs3hioPhmqe5vP4wy801vpT9ol13gV9SN\n"
    "8OxSvdQrbojRmiKAOTudvG+1daAGmbBukYaL7DFCHwzcjwhnQLDtmTjkHO+3RvhD\n"
    "lxL93pxRojVxxPS1zqECQQD6SaK/g0SzesIlEugCwEp+R+n5+y/7G27CFopTUVhr\n"
    "vKOiqc1AKmw/L2HN3ax7FODdkOnYSRBWwQzd+xR1vhHTAkEA+aCf6ERH+EBAb0cv\n"
    "aXTIh/osFUrooMUdWnhtUp9+Kc3EkVIoSwsNRwUP2mWpzcegaIyuXY2bOQJR+cFa\n"
    "YMb8rQJAGqQ77qbKaVBn2gppJ+HQDCEbhsB2GwSQhZhgoP3Hq7AouufYMTxSyWcB\n"
    "wigWdAOE7BDA04TzeEiUVgyj4OSagQJBALFReOVLQ3hDY8Hn5fTaAOweOBwz5sT0\n"
    "3+H482ciZkMZqEy1+Gs+AYN2RAmV96V17Sr265EG2sEHNeXcg++Eyc0CQFJvx/XL\n"
    "POX5vi4b1K2uXnZCGQdvnqHhvTJTps7UTetRctnqAAC7c/BM67Pa4O13+HLOr09W\n"
    "b7pHqniCofcyCvU=\n"
    "-----END PRIVATE KEY-----\n";
// kRsaPkcs1 (the older PEM form)
const std::string kRsaPkcs1 =
    "-----BEGIN RSA PRIVATE KEY-----\n"
    "MIICXAIBAAKBgQCwAXaTe2ifWwAF9pKsgKNeh2BlUPjawwSQjzG09tesDuzbnyzf\n"
    "S28TNZoUNj465jHrECtm+UQK2tihFY1mF85qp1iTTKWCaUplN1BK8GXdV/gBSDqB\n"
    "RJQahSY5OjCPh7QBTLT4R1Kaeuvjr11mqhKCIepvgZjAWI7OU/PevARbHwIDAQAB\n"
    "AoGBAJ2MMcBCr5w1sQeleBXB8HslYzxOBvSLrQJZq3z5mIUDtzHAgkI/G+ZuDMYa\n"
    "6AmBFR39E1zRs/6jd1Z6HGBO3w1MXvx9UBqADMNc+O5Jg/gNS6hrk/vrmR09WiX5\n"
    "buQFxl+0rta9GovjIl58NZ/rhhMMibtTP4ayJuPQh3xblZnBAkEA441uBXP5ch/b\n"
    "s5rLORGeCF3c36spOXjvM49F6T5ETzRvB0fPiLOp0XAos/MeYbYQLxR4RD3lRKWP\n"
    "j8a381ZjSwJBAMYCVezBOmpxxmQhiIDA/LsTbo/ikrrk8wO046kcDt/rYvQyE0rR\n"
    "CFdzaiKaF4rW/OG1bfvre3M6UQ/iG2yubv0CQCV4nK15M5J/fIZO7zguln96NWz/\n"
    "moJET9+FsFWAU29XixD/2kUAkO5UMd+wIUil2nRmQoe6SY7MVJ+wcYo4p5ECQFQW\n"
    "+dap2N0LpG0xsH69dpccEYAZgKbOREX2tBhFSiveExARlA/Z5ej9or0/I3BbDNnt\n"
    "6t9pievNgE92fp8RFSECQEkq3VzICL6DxouDSVYKV4bqTuK7A5JnkjV6zP5Fj9u4\n"
    "3Gml6B5qfjuD/krHw2pLbzT3aOnJXAfbWroCNfe0SNQ=\n"
    "-----END RSA PRIVATE KEY-----\n";
// kEncrypted (an Ed25519 key with a passphrase)
const std::string kEncrypted =
    "-----BEGIN OPENSSH PRIVATE KEY-----\n"
    "b3BlbnNzaC1rZXktdjEAAAAACmFlczI1Ni1jdHIAAAAGYmNyeXB0AAAAGAAAABAhQ7pnpj\n"
    "XU884oy+GcR8q9AAAAEAAAAAEAAAAzAAAAC3NzaC1lZDI1NTE5AAAAICFvqsN3Snbxh1lX\n"
    "BkCw7V4cyq/pRsIuVo22zMWeUD3qAAAAkMywzP1gqaUo+EmXoAO0ALBRIW558sk4lyBrL8\n"
    "03Jq/jyu3AyTNWJ49ungY5I3e/qMKyBJlvk1yzykFqSlMbpODz753lfkbsI0l1OzZuiKHy\n"
    "ihPdEQhhIDVjW1DOpCfYsTtVAkTNh+GDI9UT6Z5yOFb+doBEzYg7F3vLh7d3xy9NtPI+b1\n"
    "7/qs8ff3Jzlgn6Ag==\n"
    "-----END OPENSSH PRIVATE KEY-----\n";

std::string Cut(const std::string& text, std::size_t keep) {
  const std::size_t end = text.find("-----END");
  return text.substr(0, keep) + text.substr(end);
}

struct KeyCase {
  const char* name;
  std::string text;
  std::optional<HostKeyType> type;
};

class HostKeyFiles : public ::testing::TestWithParam<KeyCase> {};

TEST_P(HostKeyFiles, AreReadForTheirKind) { EXPECT_EQ(HostKeyFileType(GetParam().text), GetParam().type); }

INSTANTIATE_TEST_SUITE_P(
    Keys, HostKeyFiles,
    ::testing::Values(KeyCase{"Ed25519", kEd25519, HostKeyType::kEd25519},
                      KeyCase{"RsaPkcs8", kRsaPkcs8, HostKeyType::kRsa},
                      KeyCase{"RsaPkcs1", kRsaPkcs1, HostKeyType::kRsa},
                      // With Windows line ends, as an editor may leave it.
                      KeyCase{"CrLf", [] {
                                std::string text;
                                for (char c : kEd25519) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
                                return text;
                              }(), HostKeyType::kEd25519},
                      KeyCase{"Encrypted", kEncrypted, std::nullopt},
                      KeyCase{"CutShortEd25519", Cut(kEd25519, 120), std::nullopt},
                      KeyCase{"CutShortRsa", Cut(kRsaPkcs8, 400), std::nullopt},
                      KeyCase{"NoEnd", kEd25519.substr(0, kEd25519.find("-----END")), std::nullopt},
                      KeyCase{"PublicKeyOnly", "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIE6JHv3Dt8GPnqcVJhT+BFcfCoIOD4zzcOLS39ZIsG3Y\n", std::nullopt},
                      KeyCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostKeyFile, AByteChangedInsideTheKeyIsRefused) {
  // A letter of the private part's key type: it no longer matches the public part's.
  std::string damaged = kEd25519;
  const std::size_t at = damaged.find("AAAAtzc2gtZWQyNTUxOQAAACBOiR79w7fBj56nFSYU");
  ASSERT_NE(at, std::string::npos);
  damaged[at + 6] = 'X';
  EXPECT_EQ(HostKeyFileType(damaged), std::nullopt);
}

}  // namespace
}  // namespace formats
