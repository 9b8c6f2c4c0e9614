; A small DOS door for the tests: reads the caller's name from
; D:\DORINFO1.DEF (lines 7 and 8), greets the caller through COM1, echoes
; one line typed there and ends. Built with nasm as a .COM program.
        org 100h

COM1    equ 3F8h
LSR     equ COM1 + 5
        ; 9600 bit/s, 8 data bits, no parity, one stop bit; DTR, RTS, OUT2.
        mov dx, COM1 + 3
        mov al, 80h
        out dx, al
        mov dx, COM1
        mov al, 12
        out dx, al
        inc dx
        xor al, al
        out dx, al
        mov dx, COM1 + 3
        mov al, 03h
        out dx, al
        mov dx, COM1 + 4
        mov al, 0Bh
        out dx, al

        mov ax, 3D00h                   ; open the drop file for reading
        mov dx, dropfile
        int 21h
        jc no_file
        mov bx, ax
        mov ah, 3Fh
        mov cx, 2048
        mov dx, buffer
        int 21h
        jc no_file
        mov cx, ax
        mov ah, 3Eh
        int 21h

        mov si, buffer                  ; past six line feeds: line 7
        mov bl, 6
skip:   jcxz no_file
        lodsb
        dec cx
        cmp al, 10
        jne skip
        dec bl
        jnz skip

        mov di, hello
        call send_text
        call send_line                  ; first name
        mov al, ' '
        call send
        call send_line                  ; last name
        mov di, prompt
        call send_text

        mov di, typed                   ; echo what comes until Enter
echo:   call receive
        cmp al, 13
        je echoed
        call send
        stosb
        cmp di, typed + 70
        jb echo
echoed: mov al, '$'
        stosb
        mov di, said
        call send_text
        mov di, typed
        call send_text
        mov di, bye
        call send_text
        jmp finish

no_file:
        mov di, missing
        call send_text
finish: mov dx, LSR                     ; until the last byte has left
.wait:  in al, dx
        test al, 40h
        jz .wait
        mov ax, 4C00h
        int 21h

; Sends the text at DI up to its "$".
send_text:
        mov al, [di]
        inc di
        cmp al, '$'
        je .done
        call send
        jmp send_text
.done:  ret

; Sends the bytes at SI (CX left in the buffer) up to the line's CR; SI
; and CX end past its CR LF.
send_line:
        jcxz .done
        lodsb
        dec cx
        cmp al, 13
        je .end
        call send
        jmp send_line
.end:   jcxz .done
        lodsb
        dec cx
.done:  ret

send:   push dx
        push ax
        mov dx, LSR
.wait:  in al, dx
        test al, 20h
        jz .wait
        pop ax
        mov dx, COM1
        out dx, al
        pop dx
        ret

receive:
        mov dx, LSR
.wait:  in al, dx
        test al, 01h
        jz .wait
        mov dx, COM1
        in al, dx
        ret

dropfile db "D:\DORINFO1.DEF", 0
hello    db 13, 10, "Hello, $"
prompt   db "! Type a line: $"
said     db 13, 10, "You said: $"
bye      db 13, 10, "Back to the board.", 13, 10, "$"
missing  db 13, 10, "No DORINFO1.DEF on drive D:", 13, 10, "$"
typed    times 72 db 0
buffer:
