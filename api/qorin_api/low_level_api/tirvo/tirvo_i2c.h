#pragma once

#include <sys/types.h>

#include <cstdint>

// Byte transfers of the compact system's I2C buses through Linux i2c-dev: the slave address
// is selected on the bus descriptor, then plain writes and reads move the bytes. The four
// transfers answer 0, or 776 on failure (logged).

// The i2c-dev calls; the system's by default, tests put a fake slave in their place.
class IfI2cDevSystem {
public:
    virtual ~IfI2cDevSystem() = default;
    virtual int open(const char* path, int flags) = 0;
    virtual int close(int fd) = 0;
    virtual int selectSlave(int fd, unsigned long address) = 0; // ioctl I2C_SLAVE
    virtual ssize_t read(int fd, void* bytes, size_t count) = 0;
    virtual ssize_t write(int fd, const void* bytes, size_t count) = 0;
};

// Installs a replacement (null: the system calls again) and returns the previous one.
IfI2cDevSystem* setI2cDevSystem(IfI2cDevSystem* system);

// The node opened read-write: the descriptor, or -1.
int TirvoI2cOpen(const char* path);
int TirvoI2cClose(int file);

// Up to 11 selections and writes, without delay; *attempts = the attempt that succeeded, or 11.
int write_byte(uint32_t dev_addr, int file, uint32_t command, int* attempts);
// Up to 11 selections, then one write of both bytes; *attempts = the selections used.
int write_command_byte(uint32_t dev_addr, int file, uint32_t command, uint32_t byte_value, int* attempts);
int read_byte_data(uint32_t dev_addr, int file, uint8_t* out);
// Writes `command`, then reads two bytes, the low one first.
int read_word_data(uint32_t dev_addr, int file, uint32_t command, uint16_t* out);
