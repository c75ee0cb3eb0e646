/* The C interface of the libraries liborvalis.so and liborvalis_2.so, as the host calls it.
 *
 * Calling order: load; write the hand-over rows ("*BDE*" + name, value, order) into
 * torva.torva_session on the host's connection; DBSync once; any number of screen calls, all
 * on one thread; LibExit after every screen is closed; unload.
 *
 * Failures: no C++ exception ever leaves an export. Every export returns int: 0 when it did
 * its work, 1 when it failed. After a failure, LibLastError() gives the failure's text (for a
 * database error the database's own "ORA-nnnnn: ..." text) until the next export call; after
 * a success it gives "". Failures that the library handles itself (an error raised inside a
 * screen's handler) are shown in the library's error window and are no failure of the export.
 * The clock check's refusal of a modal screen is a warning box and returns 0.
 *
 * Only these symbols are visible; each library carries its own copy of everything else, so two
 * libraries loaded in one process share nothing but the host's connection.
 */
#ifndef ORVALIS_EXPORTS_H
#define ORVALIS_EXPORTS_H

#ifdef __cplusplus
extern "C" {
#endif

struct orv_db_handle;

/* Binds the library to the host's open connection (made by the host's engine; the handle is
 * opaque to the host and is the same whichever database the connection reaches). reserved1 and
 * reserved3 are ignored. Reads and deletes this session's hand-over rows. */
int DBSync(void* reserved1, struct orv_db_handle* handle, void* reserved3);
/* Frees the library's screens and objects; only unloading may follow. */
int LibExit(void);
/* orvalis: the order-entry screen; orvalis_2: the stock consultation screen. reserved is
 * ignored; modal not 0 runs the screen modally (after the clock check) and frees it, 0 shows it
 * and returns. While a screen lives, a later call reuses it rather than opening a second one. */
int Ex_F_DigitacaoPedido(void* reserved, int modal);
int Ex_F_ConsultaEstoqueVendas(void* reserved, int modal);
/* The last failure's text; "" after a success. Owned by the library. */
const char* LibLastError(void);
/* The host's front end: the user's actions from a script file (format in
 * binding/FrontEndRoteiro.h; null for none, so any modal form or box fails the export), and each
 * form and box shown as lines to transcript (null: nowhere). Returns 0, or 1 for a script that
 * cannot be read or holds an unknown action. */
/* orvalis: the certificate and guide layouts. tela is the address of the host's variable
 * holding its certificate screen (contract/TelaCertificado.h: TF_CertificadoInspecao**, or
 * TF_CertificadoInspecaoAvulsa** for the manual-entry layouts), read at each use and never
 * kept. The host has opened the screen's queries and the print jobs; the layout prints and
 * leaves the jobs open for the host to close. */
int ex_impressao_certificado_sanitario_avulso_grendal(void* tela);
int ex_impressao_guia_transito_avulso_grendal(void* tela);
int ex_impressao_certificado_sanitario_lorquin(void* tela);
typedef void (*LibTranscriptFn)(const char* line, void* context);
int LibSetFrontEnd(const char* script_path, LibTranscriptFn transcript, void* context);
/* The host's windowed front end: the library shows its forms, boxes and dialogs as Qt Widgets
 * windows of the host's process, parented to main_window (the host's QWidget*, or null). The
 * host owns the QApplication (one must exist; it outlives the library's unloading) and runs its
 * event loop; modal screens run a nested loop inside the export, modeless ones live under the
 * host's loop. A library built against another Qt major version than the host's must not be
 * given one. With script_path, the script's actions (as for LibSetFrontEnd) are played on the
 * windows and the same transcript is written. Replaces a front end installed before. Returns 0,
 * or 1 as LibSetFrontEnd. */
int LibSetWindowFrontEnd(void* main_window, const char* script_path, LibTranscriptFn transcript, void* context);

#ifdef __cplusplus
}
#endif

#endif
