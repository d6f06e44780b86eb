// Defines the probe the fake library also defines, for the deep-binding test: loaded globally
// it answers 2 to every object that is not bound deeply.
extern "C" __attribute__((visibility("default"))) int qnFakeProbe()
{
    return 2;
}
