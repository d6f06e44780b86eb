// SHA3-256 of the node protocol against OpenSSL's SHA3-256 on the same messages.
#include "uni/hash_sha3.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

namespace {

// Byte i is i * 7 cut to eight bits, so index 37 gives 259 and stores 3. The content depends on n
// alone, so both benchmarks hash identical input.
std::vector<uint8_t> message(int64_t n)
{
    std::vector<uint8_t> m(static_cast<size_t>(n));
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = static_cast<uint8_t>(i * 7);
    return m;
}

void BM_Sha3_256(benchmark::State& state)
{
    const auto m = message(state.range(0));
    uint8_t digest[32];
    uni::HashSHA3 hash;
    for (auto _ : state) {
        // One object serves every pass, so the state left by the previous digest is cleared first.
        hash.reset();
        hash.update(m.data(), static_cast<uint32_t>(m.size()));
        hash.finalize();
        hash.getDigest(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_OpenSsl_Sha3_256(benchmark::State& state)
{
    const auto m = message(state.range(0));
    uint8_t digest[32];
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const EVP_MD* md = EVP_sha3_256();
    for (auto _ : state) {
        unsigned int length = 0;
        // The context is allocated once, outside the timed loop; this call starts a new digest in
        // it.
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, m.data(), m.size());
        EVP_DigestFinal_ex(ctx, digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(ctx);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// SHA3-256 absorbs 136 bytes per permutation, so with padding these sizes take 1, 8 and 482
// permutations.
BENCHMARK(BM_Sha3_256)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_OpenSsl_Sha3_256)->Arg(64)->Arg(1024)->Arg(65536);

} // namespace
