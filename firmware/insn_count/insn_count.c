/* A qemu TCG plugin that counts the instructions a program executes between
 * pairs of marker instructions, exactly: every executed instruction adds one
 * to a counter, and each second marker prints the count since the first.
 *
 *   qemu-system-arm ... -plugin libinsn_count.so -d plugin -kernel bench.elf
 *
 * prints one line "insn_count N" per pair on qemu's log (standard error).
 * The marker is the Thumb instruction `mov r11, r11` (0x46db), which does
 * nothing and which compilers never emit; firmware/insn_count/insn_mark.h
 * writes it. The argument marker=0xNNNN picks another 16-bit instruction.
 *
 * Debian's qemu loads plugins but ships no plugin header, so the few calls
 * this plugin makes are declared here as qemu 7.2 defines them (plugin API
 * version 1). */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define PLUGIN_EXPORT __attribute__((visibility("default")))

/* ---- The part of qemu's plugin interface used here ---------------------- */

typedef uint64_t qemu_plugin_id_t;
typedef struct qemu_info_t qemu_info_t; /* read by nothing here */
struct qemu_plugin_tb;
struct qemu_plugin_insn;

enum qemu_plugin_cb_flags {
  QEMU_PLUGIN_CB_NO_REGS,
  QEMU_PLUGIN_CB_R_REGS,
  QEMU_PLUGIN_CB_RW_REGS,
};

enum qemu_plugin_op {
  QEMU_PLUGIN_INLINE_ADD_U64,
};

typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void* userdata);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb* tb, size_t idx);
const void* qemu_plugin_insn_data(const struct qemu_plugin_insn* insn);
size_t qemu_plugin_insn_size(const struct qemu_plugin_insn* insn);
void qemu_plugin_register_vcpu_insn_exec_cb(struct qemu_plugin_insn* insn,
                                            qemu_plugin_vcpu_udata_cb_t cb,
                                            enum qemu_plugin_cb_flags flags, void* userdata);
void qemu_plugin_register_vcpu_insn_exec_inline(struct qemu_plugin_insn* insn,
                                                enum qemu_plugin_op op, void* ptr, uint64_t imm);
void qemu_plugin_outs(const char* string);

PLUGIN_EXPORT int qemu_plugin_version = 1;

/* ---- Counting ------------------------------------------------------------ */

/* The boards have one core, so one counter serves. */
static uint64_t executed;
static uint64_t pair_start;
static bool inside_pair;
static unsigned marker = 0x46db;

static void on_marker(unsigned int vcpu_index, void* userdata) {
  (void)vcpu_index;
  (void)userdata;
  if (!inside_pair) {
    pair_start = executed;
    inside_pair = true;
    return;
  }
  inside_pair = false;
  char line[48];
  snprintf(line, sizeof line, "insn_count %llu\n", (unsigned long long)(executed - pair_start));
  qemu_plugin_outs(line);
}

static void on_translation(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  const size_t n = qemu_plugin_tb_n_insns(tb);
  for (size_t i = 0; i < n; ++i) {
    struct qemu_plugin_insn* insn = qemu_plugin_tb_get_insn(tb, i);
    qemu_plugin_register_vcpu_insn_exec_inline(insn, QEMU_PLUGIN_INLINE_ADD_U64, &executed, 1);
    if (qemu_plugin_insn_size(insn) == 2) {
      const unsigned char* bytes = (const unsigned char*)qemu_plugin_insn_data(insn);
      const unsigned halfword = (unsigned)bytes[0] | (unsigned)bytes[1] << 8;
      if (halfword == marker) {
        qemu_plugin_register_vcpu_insn_exec_cb(insn, on_marker, QEMU_PLUGIN_CB_NO_REGS, NULL);
      }
    }
  }
}

PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc,
                                      char** argv) {
  (void)info;
  for (int i = 0; i < argc; ++i) {
    if (strncmp(argv[i], "marker=", 7) == 0) {
      char* end = NULL;
      const unsigned long value = strtoul(argv[i] + 7, &end, 0);
      if (end == argv[i] + 7 || *end != '\0' || value > 0xffff) {
        fprintf(stderr, "insn_count: marker must be a 16-bit instruction, not '%s'\n", argv[i] + 7);
        return -1;
      }
      marker = (unsigned)value;
    } else {
      fprintf(stderr, "insn_count: unknown argument '%s' (only marker=0xNNNN)\n", argv[i]);
      return -1;
    }
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, on_translation);
  return 0;
}
