#pragma once

// Certificate authorities and server certificates made by the test with openssl.
#include <string>

struct TestCertificate {
    std::string certFile;
    std::string keyFile;
};

// A self-signed authority in folder/<name>-ca.pem (key beside it).
TestCertificate MakeAuthority(const std::string& folder, const std::string& name);
// A server certificate for the host name (and 127.0.0.1 when the name is localhost),
// signed by the authority.
TestCertificate MakeServerCertificate(const std::string& folder, const std::string& name,
                                      const TestCertificate& authority, const std::string& host);
